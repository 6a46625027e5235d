// The store page opens in a new tab: a save at stage 3 (two won runs, played
// headless in the page) brings up the review prompt at home; the bot presses
// RATE, the review service has no review to offer, and the store page must
// open as a second page of the browser.
// node store.js BUILD_WEB_DIR
'use strict';
const path = require('path');
const { serve, launch } = require('./harness');

async function main() {
  const dir = path.resolve(process.argv[2] || 'build-web');
  const { server, url } = await serve(dir);
  const browser = await launch();
  try {
    const ctx = await browser.newContext({ viewport: { width: 360, height: 640 } });
    const page = await ctx.newPage();
    await page.goto(url + '?args=' + encodeURIComponent('--headless --autoplay --runs 2'));
    await page.waitForFunction(() => window.Module && typeof window.Module.beamrunExit === 'number' &&
                               window.Module.beamrunIdle() && window.Module.beamrunSyncs > 0,
                               null, { timeout: 60000 });
    const opened = ctx.waitForEvent('page', { timeout: 60000 });
    await page.goto(url + '?fps=60&args=' + encodeURIComponent('--autoplay --review no-info'));
    const tab = await opened;
    // The store is not reachable from here; the address is what counts.
    const store = 'https://store.example.com/apps/details?id=com.beamrun.game';
    const seen = await tab.evaluate(() => location.href).catch(() => '');
    const asked = await page.evaluate(() => window.Module.beamrunStorePages || []);
    if (!asked.includes(store) && !seen.startsWith('https://store.example.com'))
      throw new Error(`a tab opened, but not on the store page (${seen}; asked ${asked.join(', ')})`);
    console.log('web store page (Chromium): opened in a new tab');
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => { console.error('web store page: ' + (e.stack || e)); process.exit(1); });
