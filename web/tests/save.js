// Saves in the browser: progress survives a reload (the save folder comes
// back from IndexedDB before the first frame), and a tab closed while a copy
// to IndexedDB is under way reopens on a whole save (one commit's state, the
// last copy that completed), never a broken one.
// node save.js BUILD_WEB_DIR SOURCE_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const { serve, launch, sleep } = require('./harness');

const EVENTS = '/tmp/save-events.jsonl';

// The golden script wins stage 1; the page writes it before main runs.
function writeScript(script) {
  window.beamrunSetup = (Module, FS) => FS.writeFile('/tmp/run.jsonl', script);
}

async function run(page, url, args) {
  await page.goto(url + '?args=' + encodeURIComponent(args.join(' ')));
  await page.waitForFunction(() => window.Module && typeof window.Module.beamrunExit === 'number',
                             null, { timeout: 60000 });
  return page.evaluate(() => window.Module.beamrunExit);
}

async function startUp(page, url) {
  const exit = await run(page, url, ['--headless', '--frames', '100', '--events', EVENTS]);
  const text = await page.evaluate((f) => window.Module.FS.readFile(f, { encoding: 'utf8' }), EVENTS);
  return { exit, text };
}

const win = ['--headless', '--frames', '2640', '--seed', '7', '--script', '/tmp/run.jsonl'];

async function main() {
  const [dir, source] = process.argv.slice(2).map((p) => path.resolve(p));
  const script = fs.readFileSync(path.join(source, 'tests/golden/run.jsonl'), 'utf8');
  const { server, url } = await serve(dir);
  const browser = await launch();
  try {
    // A won stage, then a reload.
    {
      const ctx = await browser.newContext();
      await ctx.addInitScript(writeScript, script);
      const page = await ctx.newPage();
      if ((await run(page, url, win)) !== 0) throw new Error('the winning run failed');
      await page.waitForFunction(() => window.Module.beamrunIdle() && window.Module.beamrunSyncs > 0,
                                 null, { timeout: 20000 });
      const { exit, text } = await startUp(page, url);
      if (exit !== 0) throw new Error('the reloaded page exited ' + exit);
      if (!text.includes('Loaded saved progress: stage 2'))
        throw new Error('the reloaded page did not find the won stage in its save:\n' +
                        text.split('\n').filter((l) => l.includes('progress')).join('\n'));
      await ctx.close();
      console.log('  a won stage survives a reload');
    }
    // Closed while the copy to IndexedDB runs, at a few moments.
    for (const wait of [0, 2, 10, 40]) {
      const ctx = await browser.newContext();
      await ctx.addInitScript(writeScript, script);
      let page = await ctx.newPage();
      await page.goto(url + '?args=' + encodeURIComponent(win.join(' ')));
      await page.waitForFunction(() => window.Module && typeof window.Module.beamrunExit === 'number',
                                 null, { timeout: 60000, polling: 1 });
      const copying = await page.evaluate(() => !window.Module.beamrunIdle());
      if (wait) await sleep(wait);
      await page.close();
      page = await ctx.newPage();
      const { exit, text } = await startUp(page, url);
      const errors = text.split('\n').filter((l) => l.includes('"level":"error"'));
      const state = text.includes('Loaded saved progress: stage 2') ? 'the won stage'
                    : text.includes('Loaded saved progress') ? 'an earlier commit'
                    : text.includes('No saved progress') ? 'no save yet' : null;
      if (exit !== 0 || errors.length || !state)
        throw new Error(`closed ${wait} ms after the run${copying ? ' (copy under way)' : ''}: ` +
                        `the save reopened badly (exit ${exit}):\n${errors.join('\n')}`);
      console.log(`  closed ${wait} ms after the run${copying ? ', copy under way' : ''}: reopened on ${state}`);
      await ctx.close();
    }
    console.log('web saves (Chromium): reload and mid-copy close keep a whole save');
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => { console.error('web saves: ' + (e.stack || e)); process.exit(1); });
