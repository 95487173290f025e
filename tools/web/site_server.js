// Serves the browser build's site folder as its host does (assets/web/nginx.conf gives
// the same headers): no listings; the page, the worker and the other plainly named
// files revalidated on every load (no-cache, with an ETag), the files named by their
// hash kept a year; the .br or .gz copy beside a file sent when the browser takes it.
//   node tools/web/site_server.js SITE_DIR PORT     (scripts/web --serve)
// The page check serves through `siteHandler` too.
'use strict';
const fs = require('fs');
const path = require('path');

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.json': 'application/json', '.png': 'image/png',
                '.txt': 'text/plain; charset=utf-8', '.webmanifest': 'application/manifest+json' };
const hashed = /\.[0-9a-f]{12}\.[a-z]+$/;

// Whether an Accept-Encoding value takes `token` (listed, and not with q=0).
function accepted(header, token) {
  return String(header || '').split(',').some((part) => {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    return name.trim() === token && !(q && Number(q.slice(2)) === 0);
  });
}

// The handler for `root`; `(req, res)` answers every request.
function siteHandler(root) {
  root = path.resolve(root);
  return (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') { res.writeHead(405, { Allow: 'GET, HEAD' }).end(); return; }
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.resolve(root, '.' + name);
    if (!file.startsWith(root + path.sep)) { res.writeHead(404).end(); return; }
    let stat;
    try { stat = fs.statSync(file); } catch { stat = null; }
    // settings.txt is the deployer's and optional: none is an empty one, not an error
    // the page's console would show.
    if ((!stat || !stat.isFile()) && name === '/settings.txt') {
      res.writeHead(204, { 'Cache-Control': 'no-cache', 'X-Content-Type-Options': 'nosniff' }).end();
      return;
    }
    if (!stat || !stat.isFile()) { res.writeHead(404, { 'Content-Type': 'text/plain' }).end('Not found\n'); return; }
    const type = types[path.extname(file)] || 'application/octet-stream';
    let sent = file, encoding = null;
    for (const [token, ext] of [['br', '.br'], ['gzip', '.gz']]) {
      if (accepted(req.headers['accept-encoding'], token) && fs.existsSync(file + ext)) {
        sent = file + ext;
        encoding = token;
        break;
      }
    }
    const sentStat = sent === file ? stat : fs.statSync(sent);
    const tag = `"${sentStat.size.toString(16)}-${Math.floor(sentStat.mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`;
    const headers = {
      'Content-Type': type,
      'Cache-Control': hashed.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
      ETag: tag,
      'X-Content-Type-Options': 'nosniff',
    };
    if (fs.existsSync(file + '.br') || fs.existsSync(file + '.gz')) headers.Vary = 'Accept-Encoding';
    if (String(req.headers['if-none-match'] || '').split(/\s*,\s*/).includes(tag)) {
      res.writeHead(304, headers).end();
      return;
    }
    if (encoding) headers['Content-Encoding'] = encoding;
    headers['Content-Length'] = sentStat.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') { res.end(); return; }
    fs.createReadStream(sent).pipe(res);
  };
}
module.exports = { siteHandler };

if (require.main === module) {
  const [root, port] = process.argv.slice(2);
  if (!root || !port) {
    console.error('usage: site_server.js SITE_DIR PORT');
    process.exit(2);
  }
  require('http').createServer(siteHandler(root)).listen(Number(port), '127.0.0.1', () => {
    console.log(`serving ${root} on http://127.0.0.1:${port}/ (Ctrl-C stops)`);
  });
}
