// The desktop's golden run with the web build under node (scripts/web-node.sh,
// the desktop's command line and real files): the event file must be byte
// for byte the checked-in one.
// node node-golden.js SOURCE_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const { comparable } = require('./harness');

const source = path.resolve(process.argv[2] || '.');
const run = fs.mkdtempSync(path.join(os.tmpdir(), 'beamrun-web-golden-'));
try {
  fs.mkdirSync(path.join(run, 'save'));
  const r = spawnSync('bash', [path.join(source, 'scripts/web-node.sh'), '--headless', '--frames', '2640',
    '--seed', '7', '--save-dir', path.join(run, 'save'), '--script',
    path.join(source, 'tests/golden/run.jsonl'), '--events', path.join(run, 'events.jsonl')],
  { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`the run exited ${r.status}:\n${r.stderr}`);
  const got = comparable(fs.readFileSync(path.join(run, 'events.jsonl'), 'utf8'), run);
  const expected = fs.readFileSync(path.join(source, 'tests/golden/events.jsonl'), 'utf8');
  if (got !== expected) {
    const a = expected.split('\n'), b = got.split('\n');
    let i = 0;
    while (i < a.length && a[i] === b[i]) i++;
    throw new Error(`the events differ from tests/golden/events.jsonl at line ${i + 1}:\n` +
                    `  checked in: ${a[i]}\n  web build:  ${b[i]}`);
  }
  console.log(`web golden (node): ${got.split('\n').length - 1} events, byte-identical`);
} catch (e) {
  console.error('web golden (node): ' + e.message);
  process.exitCode = 1;
} finally {
  fs.rmSync(run, { recursive: true, force: true });
}
