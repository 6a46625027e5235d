// The desktop's golden run, headless, inside the page in Chromium: the event
// file must be byte for byte the checked-in one.
// node golden.js BUILD_WEB_DIR SOURCE_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const { serve, launch, open, comparable } = require('./harness');

async function main() {
  const [dir, source] = process.argv.slice(2).map((p) => path.resolve(p));
  const script = fs.readFileSync(path.join(source, 'tests/golden/run.jsonl'), 'utf8');
  const expected = fs.readFileSync(path.join(source, 'tests/golden/events.jsonl'), 'utf8');
  const { server, url } = await serve(dir);
  const browser = await launch();
  try {
    const run = '/tmp/golden';
    const { page, logs } = await open(browser, url, {
      init: {
        fn: ([run, script]) => {
          window.beamrunArguments = ['--headless', '--frames', '2640', '--seed', '7', '--save-dir',
                                     run + '/save', '--script', run + '/run.jsonl', '--events',
                                     run + '/events.jsonl'];
          window.beamrunSetup = (Module, FS) => {
            FS.mkdirTree(run + '/save');
            FS.writeFile(run + '/run.jsonl', script);
          };
          Module = window.Module || {};
        },
        arg: [run, script],
      },
    });
    await page.waitForFunction(() => window.Module && window.Module.beamrunExit !== undefined &&
                               window.Module.beamrunExit !== null, null, { timeout: 60000 });
    const exit = await page.evaluate(() => window.Module.beamrunExit);
    const events = await page.evaluate((f) => window.Module.FS.readFile(f, { encoding: 'utf8' }),
                                       run + '/events.jsonl');
    if (exit !== 0) throw new Error('the run exited ' + exit + '\n' + logs.join('\n'));
    const got = comparable(events, run);
    if (got !== expected) {
      const a = expected.split('\n'), b = got.split('\n');
      let i = 0;
      while (i < a.length && a[i] === b[i]) i++;
      throw new Error(`the page's events differ from tests/golden/events.jsonl at line ${i + 1}:\n` +
                      `  checked in: ${a[i]}\n  the page:   ${b[i]}`);
    }
    console.log(`web golden (Chromium): ${got.split('\n').length - 1} events, byte-identical`);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => { console.error('web golden (Chromium): ' + (e.stack || e)); process.exit(1); });
