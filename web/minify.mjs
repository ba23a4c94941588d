// Minifies the page's scripts in place (node-terser, Debian's package): local names shortened,
// comments and white space gone, top-level names kept, since the page's scripts share them.
//   node web/minify.mjs FILE...

import fs from 'node:fs';
import { createRequire } from 'node:module';

// Debian keeps its Node.js modules in /usr/share/nodejs, where require() looks (NODE_PATH).
const { minify } = createRequire(import.meta.url)('terser');

for (const file of process.argv.slice(2)) {
  const result = await minify(fs.readFileSync(file, 'utf8'), { ecma: 2020, compress: { passes: 2 }, mangle: true });
  fs.writeFileSync(file, result.code);
}
