// A phone's screen in Chromium (390 x 844 CSS pixels at 3x, touch): the
// loading screen, home, a run started and steered by real touches, the end
// screen, the mix playing by the first tap; pictures taken at fixed frames must be rich (many colours, the
// picture filling its 9:16 area). Then the page hidden pauses the game
// ("pause" for "background") and shown again resumes it, and going offline
// brings up the connection alert.
// node smoke.js BUILD_WEB_DIR SHOTS_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const { serve, launch, open, sleep } = require('./harness');

const EVENTS = '/tmp/smoke-events.jsonl';
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
                hasTouch: true };
// Frames whose pictures are checked, and what must be on screen by then.
const LOOK_AT = [30, 400];

// In the page: each checked frame's picture, scaled down to 54 x 96, as
// distinct colours (4 bits a channel) and the share of pixels that are not
// the border's colour.
function inspector(frames) {
  window.beamrunLooks = {};
  window.beamrunLook = (canvas) => {
    const c = document.createElement('canvas');
    c.width = 54; c.height = 96;
    const g = c.getContext('2d');
    // The 9:16 picture inside the canvas, as the game fits it.
    let w = canvas.width, h = Math.round(canvas.width * 16 / 9);
    if (h > canvas.height) { h = canvas.height; w = Math.round(h * 9 / 16); }
    g.drawImage(canvas, (canvas.width - w) / 2, (canvas.height - h) / 2, w, h, 0, 0, 54, 96);
    const px = g.getImageData(0, 0, 54, 96).data;
    const colours = new Set();
    let filled = 0;
    for (let i = 0; i < px.length; i += 4) {
      colours.add((px[i] >> 4) << 8 | (px[i + 1] >> 4) << 4 | (px[i + 2] >> 4));
      if (Math.abs(px[i] - 0x12) + Math.abs(px[i + 1] - 0x0e) + Math.abs(px[i + 2] - 0x24) > 24) filled++;
    }
    return { colours: colours.size, filled: filled / (54 * 96) };
  };
  window.beamrunOnFrame = (frame, canvas) => {
    if (frames.includes(frame) || window.beamrunLookNext) {
      const key = window.beamrunLookNext || frame;
      window.beamrunLookNext = null;
      window.beamrunLooks[key] = window.beamrunLook(canvas);
    }
  };
}

async function events(page) {
  return page.evaluate((f) => {
    try { return window.Module.FS.readFile(f, { encoding: 'utf8' }); } catch (e) { return ''; }
  }, EVENTS);
}

async function waitForEvent(page, needle, timeoutMs, what) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const text = await events(page);
    if (text.includes(needle)) return text;
    if (Date.now() > end) throw new Error(`no ${what} within ${timeoutMs / 1000} s (waited for ${needle})`);
    await sleep(200);
  }
}

function checkRich(name, look) {
  if (!look) throw new Error(`no picture of ${name}`);
  if (look.colours < 40 || look.filled < 0.9)
    throw new Error(`the picture of ${name} is poor: ${look.colours} colours, ` +
                    `${Math.round(look.filled * 100)}% of the picture filled`);
  console.log(`  ${name}: ${look.colours} colours, ${Math.round(look.filled * 100)}% filled`);
}

async function lookNow(page, name) {
  await page.evaluate((n) => { window.beamrunLookNext = n; }, name);
  await page.waitForFunction((n) => window.beamrunLooks[n], name, { timeout: 10000 });
  return page.evaluate((n) => window.beamrunLooks[n], name);
}

async function setHidden(page, hidden) {
  // What a phone's home button or another tab does to the page.
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true,
                                                         get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

async function main() {
  const [dir, shots] = process.argv.slice(2).map((p) => path.resolve(p));
  fs.mkdirSync(shots, { recursive: true });
  const { server, url } = await serve(dir);
  const browser = await launch();
  const started = Date.now();
  try {
    const { ctx, page, logs } = await open(browser, url, {
      // Frames from a 60 fps timer: headless Chromium throttles animation frames.
      query: 'fps=60&args=' + encodeURIComponent('--events ' + EVENTS),
      init: { fn: inspector, arg: LOOK_AT },
      context: PHONE,
    });
    const touch = await ctx.newCDPSession(page);
    const finger = async (type, x, y) => touch.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });

    // Loading screen.
    await page.waitForFunction((f) => window.beamrunLooks[f], LOOK_AT[0], { timeout: 60000 });
    await page.screenshot({ path: path.join(shots, '1-loading.png') });
    checkRich('the loading screen (frame 30)', await page.evaluate((f) => window.beamrunLooks[f], LOOK_AT[0]));

    // Home, once the start-up ad has closed.
    await waitForEvent(page, '"format":"app-open","what":"closed"', 90000, 'home screen');
    await sleep(500);
    await page.screenshot({ path: path.join(shots, '2-home.png') });
    checkRich('home', await lookNow(page, 'home'));

    // START sits at the middle of the picture, just below its centre:
    // (0.5, 0.51) of the 9:16 picture, which is 390 x 693 here, 75 from the top.
    const pic = { x: 0, y: (844 - 390 * 16 / 9) / 2, w: 390, h: 390 * 16 / 9 };
    const at = (fx, fy) => [pic.x + fx * pic.w, pic.y + fy * pic.h];
    const [sx, sy] = at(0.5, 0.51);
    await finger('touchStart', sx, sy);
    await sleep(60);
    await finger('touchEnd');
    await waitForEvent(page, '"state","value":"InGame"', 20000, 'run started by the tap');
    if (!(await events(page)).includes('"kind":"click","target":"StartButton"'))
      throw new Error('the run started, but not from the StartButton tap');

    // The tap has started the sound (headless Chromium may allow it sooner),
    // and the mix reaches the speaker.
    await page.waitForFunction(() => window.Module.beamrunAudio.ctx.state === 'running' &&
                               window.Module.beamrunAudio.played > 0, null, { timeout: 10000 });
    // Steer left with a finger, a step every 16 ms.
    await sleep(800);
    const [fx, fy] = at(0.5, 0.78), [tx] = at(0.26, 0.78);
    await finger('touchStart', fx, fy);
    for (let i = 1; i <= 20; i++) {
      await sleep(16);
      await finger('touchMove', fx + (tx - fx) * i / 20, fy);
    }
    await sleep(100);
    await finger('touchEnd');
    await sleep(1500);
    await page.screenshot({ path: path.join(shots, '3-run.png') });
    checkRich('the run', await lookNow(page, 'run'));

    // The end screen.
    await waitForEvent(page, '"state","value":"GameEnd"', 150000, 'end screen');
    await sleep(1500);
    await page.screenshot({ path: path.join(shots, '4-end.png') });
    checkRich('the end screen', await lookNow(page, 'end'));

    // Hidden: the game freezes for the background; the frames stop counting.
    // Nothing paused it for the background before (a page in front has focus).
    if ((await events(page)).includes('"reason":"background"'))
      throw new Error('the game paused for the background while the page was in front');
    await setHidden(page, true);
    await waitForEvent(page, '"pause","value":true,"reason":"background"', 10000, 'pause when hidden');
    const frozenAt = await page.evaluate(() => window.Module.beamrunFrame);
    await sleep(1000);
    if ((await page.evaluate(() => window.Module.beamrunFrame)) !== frozenAt)
      throw new Error('game frames ran while the page was hidden');
    await setHidden(page, false);
    await waitForEvent(page, '"pause","value":false,"reason":"background"', 10000, 'resume when shown');
    await sleep(500);
    if ((await page.evaluate(() => window.Module.beamrunFrame)) <= frozenAt)
      throw new Error('game frames did not resume when the page was shown');
    // The network gone (navigator.onLine and the offline event): the connection
    // alert; back: it closes.
    await ctx.setOffline(true);
    await waitForEvent(page, '"kind":"alert","shown":true', 15000, 'connection alert when offline');
    await ctx.setOffline(false);
    const end = Date.now() + 15000;
    while ((await events(page)).split('"kind":"alert","shown":false').length < 3) {
      if (Date.now() > end) throw new Error('the connection alert stayed up once back online');
      await sleep(200);
    }
    // An ad that tries to load while the network is gone fails, as it should.
    const offlineAd = (l) => /failed to load an ad with error : Code 2: Network error: no connection\.$/.test(l);
    const errors = logs.filter((l) => (l.startsWith('page error') || l.startsWith('[error]')) &&
                               !offlineAd(l));
    if (errors.length) throw new Error('the page logged errors:\n' + errors.join('\n'));
    console.log(`web smoke (Chromium, 390x844 @3x): loading, home, touch run, end screen, ` +
                `hidden and shown again, offline and back in ${Math.round((Date.now() - started) / 1000)} s`);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => { console.error('web smoke: ' + (e.stack || e)); process.exit(1); });
