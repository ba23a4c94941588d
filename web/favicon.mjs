// Wraps a PNG picture into an icon file (.ico) with that one picture, as browsers read it.
//   node web/favicon.mjs PICTURE.png OUT.ico
import fs from 'node:fs';

const [picturePath, iconPath] = process.argv.slice(2);
const picture = fs.readFileSync(picturePath);
// The PNG header's width and height, big-endian at bytes 16 and 20.
const width = picture.readUInt32BE(16);
const height = picture.readUInt32BE(20);
if (picture.toString('latin1', 1, 4) !== 'PNG' || width > 256 || height > 256) {
  throw new Error(`${picturePath}: not a PNG picture of at most 256 x 256`);
}
const header = Buffer.alloc(6 + 16);
header.writeUInt16LE(0, 0);   // reserved
header.writeUInt16LE(1, 2);   // an icon
header.writeUInt16LE(1, 4);   // one picture
header.writeUInt8(width % 256, 6);  // 0 stands for 256
header.writeUInt8(height % 256, 7);
header.writeUInt8(0, 8);      // no palette
header.writeUInt8(0, 9);      // reserved
header.writeUInt16LE(1, 10);  // colour planes
header.writeUInt16LE(32, 12); // bits per pixel
header.writeUInt32LE(picture.length, 14);
header.writeUInt32LE(header.length, 18);
fs.writeFileSync(iconPath, Buffer.concat([header, picture]));
