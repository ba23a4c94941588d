// How `scripts/web --serve` (web/serve.mjs run as a program) takes its port: a busy or a bad
// one stops it with one line and status 2; without one it takes the first free port from 8080.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const serveScript = fileURLToPath(new URL('../serve.mjs', import.meta.url));
let folder;

before(() => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'crossnumber-serve-'));
  fs.writeFileSync(path.join(folder, 'index.html'), '<!doctype html><title>page</title>\n');
});

after(() => fs.rmSync(folder, { recursive: true, force: true }));

// Runs the server with these arguments; resolves with its status and output once it ends, or
// once it says where it serves and has answered there for the page (it is then stopped).
const serve = (args) => new Promise((resolve, reject) => {
  const child = spawn(process.execPath, [serveScript, folder, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  let stdout = '';
  let stderr = '';
  let serving = null;
  let answer = null;
  child.stdout.on('data', (data) => {
    stdout += data;
    const match = /Serving the game on (http:\/\/\S+\/)/.exec(stdout);
    if (match && !serving) {
      serving = match[1];
      fetch(serving).then((response) => response.text()).then((text) => { answer = text; })
        .catch((error) => { answer = String(error); }).finally(() => child.kill());
    }
  });
  child.stderr.on('data', (data) => { stderr += data; });
  child.on('error', reject);
  child.on('close', (status) => resolve({ status, stdout, stderr, serving, answer }));
});

// Listens on the port (0: any free one) until closed; null when another program has it.
const occupy = (port) => new Promise((resolve, reject) => {
  const holder = net.createServer();
  holder.once('error', (error) => (error.code === 'EADDRINUSE' ? resolve(null) : reject(error)));
  holder.listen(port, '127.0.0.1', () => resolve(holder));
});
const release = (holder) => new Promise((resolve) => (holder ? holder.close(resolve) : resolve()));

const oneLine = (text) => text.trimEnd().split('\n').length === 1;

test('a busy port stops it with one line saying so, and status 2', async () => {
  const holder = await occupy(0);
  try {
    const { port } = holder.address();
    const result = await serve([String(port)]);
    assert.equal(result.status, 2);
    assert.equal(result.stdout, '');
    assert.ok(oneLine(result.stderr), result.stderr);
    assert.match(result.stderr, new RegExp(`port ${port} of 127\\.0\\.0\\.1 is in use`));
  } finally {
    await release(holder);
  }
});

test('a bad port stops it with one line saying so, and status 2', async () => {
  for (const port of ['abc', '65536', '-1', '80.5', '1e3', '99999999', '8 0']) {
    const result = await serve([port]);
    assert.equal(result.status, 2, port);
    assert.ok(oneLine(result.stderr), result.stderr);
    assert.match(result.stderr, new RegExp(`'${port.replace('.', '\\.')}' is not a port`), port);
  }
});

test('an address that is not this machine\'s stops it with one line, and status 2', async () => {
  // 192.0.2.0/24 is reserved for documentation: no machine has it.
  const result = await serve(['8080', '192.0.2.1']);
  assert.equal(result.status, 2);
  assert.ok(oneLine(result.stderr), result.stderr);
  assert.match(result.stderr, /192\.0\.2\.1 is not an address of this machine/);
});

test('without a port it takes the next free one from 8080, says which, and serves there', async () => {
  // 8080 taken, by this test or by another program.
  const holder = await occupy(8080);
  try {
    const result = await serve([]);
    assert.ok(result.serving, `no address in: ${result.stdout}${result.stderr}`);
    const port = Number(new URL(result.serving).port);
    assert.ok(port > 8080 && port < 8180, result.serving);
    assert.match(result.stdout, /Port 8080 is in use/);
    assert.match(result.answer, /<title>page<\/title>/);
  } finally {
    await release(holder);
  }
});
