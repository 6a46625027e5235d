// Mouse and keyboard in Chromium, in a desktop-sized page (1280 x 720: the
// picture letterboxed in the middle): a mouse click starts the run, P pauses
// it ("pause" for the player) and P again resumes it.
// node keys.js BUILD_WEB_DIR
'use strict';
const path = require('path');
const { serve, launch, open, sleep } = require('./harness');

const EVENTS = '/tmp/keys-events.jsonl';

async function main() {
  const dir = path.resolve(process.argv[2] || 'build-web');
  const { server, url } = await serve(dir);
  const browser = await launch();
  try {
    const { page } = await open(browser, url, {
      query: 'fps=60&args=' + encodeURIComponent('--events ' + EVENTS),
      context: { viewport: { width: 1280, height: 720 } },
    });
    const events = () => page.evaluate((f) => {
      try { return window.Module.FS.readFile(f, { encoding: 'utf8' }); } catch (e) { return ''; }
    }, EVENTS);
    const waitFor = async (needle, what, ms = 60000) => {
      const end = Date.now() + ms;
      while (!(await events()).includes(needle)) {
        if (Date.now() > end) throw new Error(`no ${what} (waited for ${needle})`);
        await sleep(200);
      }
    };
    await waitFor('"format":"app-open","what":"closed"', 'home screen', 90000);
    await sleep(500);
    // The 9:16 picture is 405 x 720 here, from x = 437.5; START at (0.5, 0.51) of it.
    await page.mouse.click(437.5 + 0.5 * 405, 0.51 * 720);
    await waitFor('"state","value":"InGame"', 'run started by the mouse', 20000);
    await sleep(500);
    await page.keyboard.press('p');
    await waitFor('"pause","value":true,"reason":"player"', 'pause from the P key', 10000);
    await sleep(300);
    await page.keyboard.press('p');
    await waitFor('"pause","value":false,"reason":"player"', 'resume from the P key', 10000);
    console.log('web mouse and keys (Chromium, 1280x720): click started the run, P paused and resumed it');
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => { console.error('web mouse and keys: ' + (e.stack || e)); process.exit(1); });
