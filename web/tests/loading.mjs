// Loading the page as a first-time visitor does, for the page-load benchmark and the size budget:
// a fresh browser context (empty cache, service worker blocked), optionally behind an emulated
// slow link, timed from the navigation to the first picture on the canvas that is not all black.

// The page reports its first frame through a binding of the browser's debugging protocol, so that
// nothing of the test driver runs in the page while it loads: asking the page (an evaluation)
// makes the driver compile and run its own helper script in the page, about 4 ms of the page's
// main thread, and a poll runs there again and again.
const reportBinding = 'crossnumberReportFirstFrame';

// Runs in the page before its own scripts. The first picture put on the game's canvas with any
// pixel not black marks the first frame: its time since the navigation began, and the compressed
// bytes of every response that had finished by then (the page itself and each file it fetched).
function watchForFirstFrame(binding) {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  const bytesSoFar = (now) => {
    const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
      .filter((entry) => entry.responseEnd > 0 && entry.responseEnd <= now);
    return {
      bytes: entries.reduce((sum, entry) => sum + entry.encodedBodySize, 0),
      files: entries.map((entry) => ({ name: new URL(entry.name).pathname, bytes: entry.encodedBodySize })),
    };
  };
  let seen = false;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    put.call(this, image, ...rest);
    if (seen || this.canvas.id !== 'screen') return;
    const words = new Uint32Array(image.data.buffer, image.data.byteOffset, image.data.byteLength / 4);
    if (!words.some((word) => (word & 0xffffff) !== 0)) return;
    seen = true;
    const now = performance.now();
    window[binding](JSON.stringify({ milliseconds: now, ...bytesSoFar(now) }));
  };
}

// The slow phone link: 150 ms round trip, 1.6 Mbit/s down, 750 kbit/s up.
export const slowLink = { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };

// The next first frame the page reports on this session, or an error after `timeout` ms. Made
// before the navigation that brings it; should that navigation fail, its error is the one
// reported, not this one's later timeout.
const nextFirstFrame = (session, timeout) => {
  const frame = new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      session.off('Runtime.bindingCalled', reported);
      reject(new Error(`no first frame within ${timeout} ms`));
    }, timeout);
    function reported(event) {
      if (event.name !== reportBinding) return;
      clearTimeout(timer);
      session.off('Runtime.bindingCalled', reported);
      resolve(JSON.parse(event.payload));
    }
    session.on('Runtime.bindingCalled', reported);
  });
  frame.catch(() => {});
  return frame;
};

// Loads the page once in a fresh context, behind `link` when given (Chromium's network emulation).
// Gives the first frame's time in milliseconds since the navigation began and the compressed bytes
// that arrived before it, with the files they came in. With `repeat`, the service worker is on and
// the visit measured is the second: the first one's worker has cached the page and controls it.
export async function loadOnce(browser, url, { link, repeat = false, timeout = 60_000 } = {}) {
  const context = await browser.newContext({ serviceWorkers: repeat ? 'allow' : 'block',
    viewport: { width: 1400, height: 1100 }, deviceScaleFactor: 1 });
  try {
    await context.addInitScript(watchForFirstFrame, reportBinding);
    const page = await context.newPage();
    const session = await context.newCDPSession(page);
    await session.send('Runtime.enable');
    await session.send('Runtime.addBinding', { name: reportBinding });
    if (link) {
      await session.send('Network.enable');
      await session.send('Network.emulateNetworkConditions', { offline: false, ...link });
    }
    let firstFrame = nextFirstFrame(session, timeout);
    await page.goto(url, { waitUntil: 'commit', timeout });
    if (repeat) {
      await firstFrame;
      await page.waitForFunction(async () => {
        await navigator.serviceWorker.ready;
        return navigator.serviceWorker.controller !== null;
      }, null, { timeout });
      firstFrame = nextFirstFrame(session, timeout);
      await page.goto(url, { waitUntil: 'commit', timeout });
    }
    return await firstFrame;
  } finally {
    await context.close();
  }
}

export const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
