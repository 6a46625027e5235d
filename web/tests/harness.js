// Drives the browser build in Debian's headless Chromium through playwright-core:
// a static server on 127.0.0.1 for build-web/, and a page per test.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };

// Plain static files, as any host serves them: no isolation headers.
function serve(dir) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    const file = path.join(dir, url.pathname === '/' ? 'index.html' : path.normalize(url.pathname));
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
  }));
}

// Debian's Chromium from PATH: the headless shell when there is one.
function browserPath() {
  for (const name of ['chromium-headless-shell', 'chromium']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch (e) { /* next */ }
  }
  throw new Error('no chromium on PATH (scripts/install-deps.sh installs it)');
}

async function launch() {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
  // The sandbox needs user namespaces that root does not get.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: browserPath(), headless: true, args });
}

// Opens the game's page; `init` runs in the page before the game's script.
async function open(browser, baseUrl, { query = '', init, context = {} } = {}) {
  const ctx = await browser.newContext(context);
  const page = await ctx.newPage();
  const logs = [];
  page.on('console', (m) => { logs.push(m.text()); if (process.env.LIVE) console.log('[page] ' + m.text()); });
  page.on('pageerror', (e) => logs.push('page error: ' + e.message));
  if (init) await page.addInitScript(init.fn, init.arg);
  await page.goto(baseUrl + (query ? '?' + query : ''));
  return { ctx, page, logs };
}

// The event file without what differs between machines, as the desktop's
// golden test compares it: no log lines, the run's folder as <run>.
function comparable(text, runDir) {
  return text.split('\n').filter((l) => l && !l.includes('"kind":"log"'))
    .map((l) => l.split(runDir).join('<run>')).join('\n') + '\n';
}

function sleep(ms) { return new Promise((r) => setTimeout(r, ms)); }

module.exports = { serve, launch, open, comparable, sleep, browserPath };
