// The browser build's figures (make bench): what a player downloads, how soon
// the first frame is drawn against a bare WebGL 2 page loaded the same way,
// and how even the frames of a 60-second run are.
// node bench.js BUILD_WEB_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { serve, launch, sleep } = require('./harness');

const LIMIT_BYTES = 1.5 * 1024 * 1024;

function median(v) { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; }
function quantile(v, q) {
  const s = [...v].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
}

async function firstFrame(browser, url) {
  const ctx = await browser.newContext({ viewport: { width: 540, height: 960 } });
  const page = await ctx.newPage();
  await page.addInitScript(() => {
    window.beamrunOnFrame = (frame) => { if (frame === 1) window.firstFrame = performance.now(); };
  });
  await page.goto(url);
  await page.waitForFunction(() => window.firstFrame !== undefined, null, { timeout: 60000 });
  const ms = await page.evaluate(() => window.firstFrame);
  await ctx.close();
  return ms;
}

async function main() {
  const dir = path.resolve(process.argv[2] || 'build-web');
  let failed = false;
  const verdict = (ok) => { if (!ok) failed = true; return ok ? 'ok' : 'OVER THE LIMIT'; };

  let total = 0;
  for (const f of ['beamrun.js', 'beamrun.wasm', 'beamrun.data']) {
    const gz = zlib.gzipSync(fs.readFileSync(path.join(dir, f)), { level: 9 }).length;
    total += gz;
    console.log(`download ${f}: ${(gz / 1024).toFixed(0)} KiB gzipped`);
  }
  console.log(`download in all: ${(total / 1048576).toFixed(2)} MiB gzipped ` +
              `(limit 1.50): ${verdict(total <= LIMIT_BYTES)}`);

  fs.copyFileSync(path.join(__dirname, '../../bench/web/bare.html'), path.join(dir, 'bench/bare.html'));
  const { server, url } = await serve(dir);
  const browser = await launch();
  try {
    const bare = [], game = [];
    for (let i = 0; i < 5; i++) {
      bare.push(await firstFrame(browser, url + 'bench/bare.html'));
      game.push(await firstFrame(browser, url));
    }
    const ratio = median(game) / median(bare);
    console.log(`first frame: game ${median(game).toFixed(0)} ms, bare WebGL 2 page ` +
                `${median(bare).toFixed(0)} ms (medians of 5): ${ratio.toFixed(2)}x (limit 3x): ` +
                verdict(ratio <= 3));

    // 60 s of the autoplay bot in a window, frames from a 60 fps timer.
    const ctx = await browser.newContext({ viewport: { width: 540, height: 960 } });
    const page = await ctx.newPage();
    await page.addInitScript(() => {
      window.frameTimes = [];
      let last = 0;
      window.beamrunOnFrame = () => {
        const now = performance.now();
        if (last && window.measuring) window.frameTimes.push(now - last);
        last = now;
      };
    });
    await page.goto(url + '?fps=60&args=' + encodeURIComponent('--autoplay --runs 1000'));
    await page.waitForFunction(() => window.Module && window.Module.beamrunFrame > 60, null,
                               { timeout: 60000 });
    await page.evaluate(() => { window.measuring = true; });
    await sleep(60000);
    const times = await page.evaluate(() => window.frameTimes);
    const p50 = median(times), p99 = quantile(times, 0.99);
    console.log(`60 s autoplay run, 540x960: ${times.length} frames, median ${p50.toFixed(1)} ms, ` +
                `p99 ${p99.toFixed(1)} ms, max ${Math.max(...times).toFixed(1)} ms: ` +
                `p99/median ${(p99 / p50).toFixed(2)} (limit 2): ${verdict(p99 <= 2 * p50)}`);
    await ctx.close();
  } finally {
    await browser.close();
    server.close();
  }
  if (failed) process.exitCode = 1;
}

main().catch((e) => { console.error('web bench: ' + (e.stack || e)); process.exit(1); });
