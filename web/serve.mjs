// Serves the built page (build/web) as a web server would, on 127.0.0.1 unless told another
// address: each file with its type, compressed where a precompressed copy lies beside it (.br for
// brotli, .gz for gzip) and the browser accepts that encoding, brotli first. Only Node's standard
// library.
//   node web/serve.mjs [FOLDER] [PORT] [ADDRESS]

import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
};

// The precompressed copies, in the order they are preferred.
const encodings = [{ name: 'br', suffix: '.br' }, { name: 'gzip', suffix: '.gz' }];

// The encodings an Accept-Encoding header accepts: each one named with a weight above 0, and
// through "*" the ones it does not name.
export function acceptedEncodings(header = '') {
  const weights = new Map();
  for (const part of header.split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const weight = parameters.map((p) => p.trim().match(/^q=([0-9.]+)$/)).find(Boolean);
    weights.set(name, weight ? Number(weight[1]) : 1);
  }
  const accepts = (name) => (weights.has(name) ? weights.get(name) > 0 : (weights.get('*') ?? 0) > 0);
  return encodings.filter((encoding) => accepts(encoding.name)).map((encoding) => encoding.name);
}

// Longer names and paths than any file system here takes.
const longestName = 255;
const longestPath = 1024;

// The file a request's target names in the folder, as "/a/b.html" ("/" names index.html), or
// null where it can name no file there: its percent-encoding or UTF-8 broken, a NUL byte or a
// backslash in it, a step out of the folder (".." as a whole part, encoded or not), or a name or
// path too long. Each part is decoded on its own, so that an encoded "/" cannot make one.
export function requestedName(target) {
  const pathPart = target.split(/[?#]/, 1)[0];
  if (!pathPart.startsWith('/') || pathPart.length > 3 * longestPath) return null;
  const parts = [];
  for (const encoded of pathPart.slice(1).split('/')) {
    let part;
    try {
      part = decodeURIComponent(encoded);
    } catch {
      return null;
    }
    if (part === '..' || /[\0\\/]/.test(part) || Buffer.byteLength(part) > longestName) return null;
    if (part !== '.') parts.push(part);
  }
  if (parts.length === 0 || pathPart.endsWith('/') || pathPart.endsWith('/.')) parts.push('index.html');
  const name = `/${parts.filter((part, i) => part !== '' || i === parts.length - 1).join('/')}`;
  return Buffer.byteLength(name) > longestPath ? null : name;
}

// Starts the server; `sent` counts the bytes each path was sent with, as they went on the wire.
export async function startPageServer(folder, { port = 0, host = '127.0.0.1' } = {}) {
  const root = path.resolve(folder);
  const sent = new Map();
  const server = http.createServer((request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { allow: 'GET, HEAD' }).end();
      return;
    }
    const name = requestedName(request.url);
    if (name === null) {
      response.writeHead(400, { 'content-type': 'text/plain' }).end('bad request\n');
      return;
    }
    const file = path.join(root, name);
    if (!file.startsWith(root + path.sep) || encodings.some((encoding) => file.endsWith(encoding.suffix))) {
      response.writeHead(404).end();
      return;
    }
    const accepted = acceptedEncodings(request.headers['accept-encoding']);
    const encoding = encodings.find((e) => accepted.includes(e.name) && fs.existsSync(file + e.suffix));
    fs.readFile(encoding ? file + encoding.suffix : file, (error, data) => {
      if (error) {
        response.writeHead(404, { 'content-type': 'text/plain' }).end('not found\n');
        return;
      }
      const headers = {
        'content-type': types[path.extname(file)] ?? 'application/octet-stream',
        'content-length': data.length,
        // Always asked again, so that a new build reaches the service worker at once.
        'cache-control': 'no-cache',
        vary: 'Accept-Encoding',
        'x-content-type-options': 'nosniff',
      };
      if (encoding) headers['content-encoding'] = encoding.name;
      sent.set(name, data.length);
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : data);
    });
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });
  return {
    url: `http://${host}:${server.address().port}/`,
    sent,
    close: () => new Promise((resolve) => {
      server.closeAllConnections?.();
      server.close(resolve);
    }),
  };
}

// Why the server cannot listen, in a line for the person who started it.
const listenProblem = (error, port, host) => {
  switch (error.code) {
    case 'EADDRINUSE': return `port ${port} of ${host} is in use by another program: give another port, or none for the first free one from ${firstAutomaticPort}`;
    case 'EACCES': return `port ${port} of ${host} is not open to this user (ports below 1024 need root)`;
    case 'EADDRNOTAVAIL': return `${host} is not an address of this machine`;
    case 'ENOTFOUND': case 'EAI_AGAIN': return `no address is known by the name ${host}`;
    default: return `cannot listen on port ${port} of ${host}: ${error.message}`;
  }
};

// The first port from 8080 that nothing listens on yet, when none is given.
const firstAutomaticPort = 8080;
const automaticPorts = 100;

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const folder = process.argv[2] ?? path.join(here, '..', 'build', 'web');
  const portText = process.argv[3] ?? '';
  // Loopback unless an address is given: the page is then open to the address's network.
  const host = process.argv[4] || '127.0.0.1';
  const stop = (problem) => {
    console.error(`serve.mjs: ${problem}`);
    process.exit(2);
  };
  // Port 0 is any free port the system picks.
  if (portText !== '' && !(/^[0-9]{1,5}$/.test(portText) && Number(portText) <= 65535)) {
    stop(`'${portText}' is not a port: give a whole number from 1 to 65535, or none for the first free one from ${firstAutomaticPort}`);
  }
  const ports = portText === '' ? Array.from({ length: automaticPorts }, (_, i) => firstAutomaticPort + i) : [Number(portText)];
  let server;
  for (const port of ports) {
    try {
      server = await startPageServer(folder, { port, host });
      break;
    } catch (error) {
      // Taken: the next one, when the port was not chosen by the user.
      if (error.code !== 'EADDRINUSE' || ports.length === 1) stop(listenProblem(error, port, host));
    }
  }
  if (!server) stop(`ports ${ports[0]} to ${ports[ports.length - 1]} of ${host} are all in use: give a free one`);
  if (portText === '' && !server.url.endsWith(`:${firstAutomaticPort}/`)) {
    console.log(`Port ${firstAutomaticPort} is in use, so the game is served on the next free one.`);
  }
  console.log(`Serving the game on ${server.url} (Ctrl+C stops)`);
  if (host === '0.0.0.0' || host === '::') {
    console.log('Every address of this machine listens: open the page by the machine\'s own address from a phone on its network.');
  }
}
