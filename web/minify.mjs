// Minifies the page's scripts in place (node-terser, Debian's package): local names shortened,
// comments and white space gone, top-level names kept, since the page's scripts share them.
// In an HTML file, its inline scripts so, and its style sheets without comments and without
// the white space around their punctuation; the rest of the page stays as written.
//   node web/minify.mjs FILE...

import fs from 'node:fs';
import { createRequire } from 'node:module';

// Debian keeps its Node.js modules in /usr/share/nodejs, where require() looks (NODE_PATH).
const { minify } = createRequire(import.meta.url)('terser');

const minifyScript = async (code) =>
  (await minify(code, { ecma: 2020, compress: { passes: 2 }, mangle: true })).code;

// The page's style sheets quote no comment marks, braces, colons, commas or semicolons, so
// these go by their characters alone.
const minifyStyle = (css) => css
  .replace(/\/\*[\s\S]*?\*\//g, '')
  .replace(/\s+/g, ' ')
  .replace(/\s*([{};,>])\s*/g, '$1')
  .replace(/:\s+/g, ':')
  .replace(/;}/g, '}')
  .trim();

const replaceAsync = async (text, pattern, change) => {
  const parts = [];
  let last = 0;
  for (const match of text.matchAll(pattern)) {
    parts.push(text.slice(last, match.index), await change(...match));
    last = match.index + match[0].length;
  }
  return parts.join('') + text.slice(last);
};

for (const file of process.argv.slice(2)) {
  const text = fs.readFileSync(file, 'utf8');
  if (file.endsWith('.html')) {
    let page = await replaceAsync(text, /(<script>)([\s\S]*?)(<\/script>)/g,
      async (_, open, code, close) => open + await minifyScript(code) + close);
    page = page.replace(/(<style>)([\s\S]*?)(<\/style>)/g, (_, open, css, close) => open + minifyStyle(css) + close);
    fs.writeFileSync(file, page);
  } else {
    fs.writeFileSync(file, await minifyScript(text));
  }
}
