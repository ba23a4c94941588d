// How the page reaches a browser: the encodings the server chooses, and what the page costs a
// first-time visitor before its first frame.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, test } from 'node:test';
import zlib from 'node:zlib';

import { launchBrowser, pageFolder, startServer } from './support.mjs';
import { loadOnce } from './loading.mjs';

let server;
let browser;
before(async () => {
  server = await startServer();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

function get(url, acceptEncoding) {
  const headers = acceptEncoding === undefined ? {} : { 'accept-encoding': acceptEncoding };
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ headers: response.headers, status: response.statusCode, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

const decoders = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, none: (body) => body };

test('the server sends each file in the best encoding the browser accepts, brotli before gzip', async () => {
  const cases = [
    ['gzip, deflate, br, zstd', 'br'],
    ['gzip, deflate', 'gzip'],
    ['br;q=0, gzip', 'gzip'],
    ['gzip;q=0.5, br;q=1.0', 'br'],
    ['BR', 'br'],
    ['*', 'br'],
    ['br;q=0, *', 'gzip'],
    ['gzip;q=0, br;q=0', 'none'],
    ['identity', 'none'],
    [undefined, 'none'],
  ];
  const wasm = fs.readFileSync(path.join(pageFolder, 'crossnumber.wasm'));
  for (const [acceptEncoding, expected] of cases) {
    const response = await get(server.url + 'crossnumber.wasm', acceptEncoding);
    assert.equal(response.status, 200, acceptEncoding);
    assert.equal(response.headers['content-encoding'] ?? 'none', expected, acceptEncoding);
    assert.equal(response.headers['content-type'], 'application/wasm', acceptEncoding);
    assert.equal(response.headers.vary, 'Accept-Encoding', acceptEncoding);
    assert.ok(decoders[expected](response.body).equals(wasm), `${acceptEncoding}: the body is not the file`);
  }
  // Pictures are compressed already; the copies themselves are not pages of their own.
  const icon = await get(server.url + 'icons/icon-192.png', 'br, gzip');
  assert.equal(icon.headers['content-encoding'], undefined);
  for (const copy of ['crossnumber.wasm.br', 'crossnumber.wasm.gz', 'index.html.br']) {
    assert.equal((await get(server.url + copy, 'br, gzip')).status, 404, copy);
  }
});

// The goal for what a first visit sends before the title's first frame: 60 KB of brotli, all
// files counted (the page, its scripts, its program and the icon the browser asks for). The
// page reaches 52.0 KB. A slow link pays about 0.1 s for each 20 KB more.
const firstFrameBudget = 53_000;

test('a first visit costs at most the budget in compressed bytes before the first frame', async (t) => {
  const load = await loadOnce(browser, server.url);
  const files = load.files.map((file) => `${file.name} ${file.bytes}`).join(', ');
  t.diagnostic(`${load.bytes} bytes before the first frame: ${files}`);
  // The page and the program's files, all counted.
  for (const name of ['/', '/crossnumber.js', '/crossnumber.wasm']) {
    assert.ok(load.files.some((file) => file.name === name), `${name} came after the first frame: ${files}`);
  }
  assert.ok(load.bytes <= firstFrameBudget, `${load.bytes} bytes, more than the budget of ${firstFrameBudget}: ${files}`);
});
