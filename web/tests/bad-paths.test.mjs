// The page's server (web/serve.mjs) under requests it cannot serve: each is answered 400 and
// the server goes on serving the page. Raw requests over a socket, since Node's own client
// refuses to send most of these paths.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { startPageServer } from '../serve.mjs';

let folder;
let server;

before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'crossnumber-serve-'));
  fs.writeFileSync(path.join(folder, 'index.html'), '<!doctype html><title>page</title>\n');
  fs.writeFileSync(path.join(os.tmpdir(), 'crossnumber-serve-outside.txt'), 'outside\n');
  server = await startPageServer(folder);
});

after(async () => {
  await server?.close();
  fs.rmSync(folder, { recursive: true, force: true });
});

// Sends the request line's target as it is, byte for byte, and gives the status of the answer
// (0 when the connection closed without one).
function statusOf(target) {
  const { port } = new URL(server.url);
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    let answer = Buffer.alloc(0);
    socket.on('connect', () => socket.write(Buffer.concat([Buffer.from('GET '), Buffer.from(target, 'latin1'),
      Buffer.from(' HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n')])));
    socket.on('data', (data) => { answer = Buffer.concat([answer, data]); });
    socket.on('end', () => resolve(Number(answer.toString('latin1').match(/^HTTP\/1\.1 (\d{3})/)?.[1] ?? 0)));
    socket.on('error', reject);
  });
}

const hostile = [
  ['a NUL byte, encoded', '/%00'],
  ['a NUL byte in a name', '/index.html%00.png'],
  ['a percent sign that encodes nothing', '/%zz'],
  ['a percent sign at the end', '/index.html%'],
  ['bytes that are no UTF-8', '/%ff%fe.html'],
  ['a UTF-8 sequence cut short', '/%e2%82.html'],
  ['an encoded step out of the folder', '/%2e%2e/crossnumber-serve-outside.txt'],
  ['encoded slashes around a step out', '/icons%2f..%2f..%2fcrossnumber-serve-outside.txt'],
  ['a backslash step out', '/..%5ccrossnumber-serve-outside.txt'],
  ['a name longer than any file system takes', `/${'a'.repeat(300)}.html`],
  ['a path longer than any file system takes', `/${'abcdefgh/'.repeat(600)}index.html`],
];

test('a path the server cannot serve is answered 400, and the page is still served after it', async () => {
  assert.equal(await statusOf('/'), 200);
  for (const [what, target] of hostile) {
    assert.equal(await statusOf(target), 400, what);
    assert.equal(await statusOf('/index.html'), 200, `the page after ${what}`);
  }
});

test('a file that is not there is still 404, and one that is, 200', async () => {
  for (const [target, status] of [['/missing.html', 404], ['/index.html', 200], ['/?query=1', 200],
    ['/index.html.gz', 404]]) {
    assert.equal(await statusOf(target), status, target);
  }
});
