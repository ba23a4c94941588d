// Loading the page as a first-time visitor does, for the page-load benchmark and the size budget:
// a fresh browser context (empty cache, service worker blocked), optionally behind an emulated
// slow link, timed from the navigation to the first picture on the canvas that is not all black.

// Runs in the page before its own scripts. The first picture put on the game's canvas with any
// pixel not black marks the first frame: its time since the navigation began, and the compressed
// bytes of every response that had finished by then (the page itself and each file it fetched).
// `window.crossnumberFirstFrameSeen` is a promise of it, so that the benchmark asks once and
// waits without polling: a poll would run on the page's main thread while it loads.
function watchForFirstFrame() {
  let seen;
  window.crossnumberFirstFrameSeen = new Promise((resolve) => { seen = resolve; });
  const put = CanvasRenderingContext2D.prototype.putImageData;
  const bytesSoFar = (now) => {
    const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
      .filter((entry) => entry.responseEnd > 0 && entry.responseEnd <= now);
    return {
      bytes: entries.reduce((sum, entry) => sum + entry.encodedBodySize, 0),
      files: entries.map((entry) => ({ name: new URL(entry.name).pathname, bytes: entry.encodedBodySize })),
    };
  };
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    put.call(this, image, ...rest);
    if (window.crossnumberFirstFrame || this.canvas.id !== 'screen') return;
    const words = new Uint32Array(image.data.buffer, image.data.byteOffset, image.data.byteLength / 4);
    if (!words.some((word) => (word & 0xffffff) !== 0)) return;
    const now = performance.now();
    window.crossnumberFirstFrame = { milliseconds: now, ...bytesSoFar(now) };
    seen(window.crossnumberFirstFrame);
  };
}

// The slow phone link: 150 ms round trip, 1.6 Mbit/s down, 750 kbit/s up.
export const slowLink = { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };

const firstFrame = async (page, timeout) => {
  let timer;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`no first frame within ${timeout} ms`)), timeout);
  });
  try {
    return await Promise.race([page.evaluate(() => window.crossnumberFirstFrameSeen), late]);
  } finally {
    clearTimeout(timer);
  }
};

// Loads the page once in a fresh context, behind `link` when given (Chromium's network emulation).
// Gives the first frame's time in milliseconds since the navigation began and the compressed bytes
// that arrived before it, with the files they came in. With `repeat`, the service worker is on and
// the visit measured is the second: the first one's worker has cached the page and controls it.
export async function loadOnce(browser, url, { link, repeat = false, timeout = 60_000 } = {}) {
  const context = await browser.newContext({ serviceWorkers: repeat ? 'allow' : 'block',
    viewport: { width: 1400, height: 1100 }, deviceScaleFactor: 1 });
  try {
    await context.addInitScript(watchForFirstFrame);
    const page = await context.newPage();
    if (link) {
      const session = await context.newCDPSession(page);
      await session.send('Network.enable');
      await session.send('Network.emulateNetworkConditions', { offline: false, ...link });
    }
    await page.goto(url, { waitUntil: 'commit', timeout });
    if (repeat) {
      await firstFrame(page, timeout);
      await page.waitForFunction(async () => {
        await navigator.serviceWorker.ready;
        return navigator.serviceWorker.controller !== null;
      }, null, { timeout });
      await page.goto(url, { waitUntil: 'commit', timeout });
    }
    return await firstFrame(page, timeout);
  } finally {
    await context.close();
  }
}

export const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
