// The page-load benchmark: headless Chromium loads the built page (build/web) from a local server
// as a first-time visitor, service worker off, five fresh loads on the local link and five behind
// an emulated slow phone link; then five repeat visits behind the slow link, the page coming from
// the service worker's cache. Prints the median time from the navigation to the first frame (the
// canvas no longer black) with its spread, and the compressed bytes that arrived before it.
//   node bench/page_load.mjs [--runs N] [FOLDER]

import { startPageServer } from '../web/serve.mjs';
import { launchBrowser, pageFolder } from '../web/tests/support.mjs';
import { loadOnce, median, slowLink } from '../web/tests/loading.mjs';

let runs = 5;
let folder = pageFolder;
for (let i = 2; i < process.argv.length; ++i) {
  if (process.argv[i] === '--runs') runs = Number(process.argv[++i]);
  else folder = process.argv[i];
}
if (!Number.isInteger(runs) || runs < 1) {
  console.error('bench/page_load.mjs: --runs takes a whole number of at least 1');
  process.exit(2);
}

const server = await startPageServer(folder);
const browser = await launchBrowser();
try {
  // One load first, not counted: the browser's own start-up would weigh on the first figure.
  await loadOnce(browser, server.url);
  const links = [
    ['local server', {}],
    ['slow link (150 ms, 1.6 Mbit/s down, 750 kbit/s up)', { link: slowLink }],
    ['repeat visit, service worker, slow link', { link: slowLink, repeat: true }],
  ];
  console.log(`page load, ${runs} fresh loads each, service worker off`);
  console.log(`${'link'.padEnd(52)} ${'first frame'.padStart(12)}    spread (min .. max)   before the first frame`);
  let files = [];
  for (const [name, options] of links) {
    const loads = [];
    for (let run = 0; run < runs; ++run) loads.push(await loadOnce(browser, server.url, options));
    const times = loads.map((load) => load.milliseconds);
    const bytes = median(loads.map((load) => load.bytes));
    console.log(`${name.padEnd(52)} ${median(times).toFixed(0).padStart(9)} ms    ` +
      `${Math.min(...times).toFixed(0)} .. ${Math.max(...times).toFixed(0)} ms`.padEnd(22) +
      (options.repeat ? 'from the cache' : `${(bytes / 1024).toFixed(1)} KiB`));
    if (!options.repeat) files = loads[0].files;
  }
  console.log('files before the first frame: ' +
    files.map((file) => `${file.name} ${(file.bytes / 1024).toFixed(1)} KiB`).join(', '));
} finally {
  await browser.close();
  await server.close();
}
