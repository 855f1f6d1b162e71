// Serves the web page's site folder on 127.0.0.1 only, for trying it out
// (./demo --web) and for the browser test. Any static web host serves the
// folder as well; this one only has to give the wasm its MIME type, which
// the browser wants for compiling it while it downloads.
//
//   node web/serve.mjs SITE_DIR [PORT]     (PORT 0 or none: a free one)
//
// Prints "serving SITE_DIR at http://127.0.0.1:PORT/" once it listens, and
// serves until stopped.
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { extname, join, resolve, sep } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

export function serve(siteDir, port = 0) {
  const root = resolve(siteDir);
  const server = createServer((request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    } catch {
      path = null;
    }
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    // Only files inside the site folder, never above it.
    const file = path === null ? null : resolve(join(root, path.endsWith('/') ? path + 'index.html' : path));
    let size = -1;
    if (file !== null && (file === root || file.startsWith(root + sep))) {
      try {
        const stat = statSync(file);
        if (stat.isFile()) size = stat.size;
      } catch {
        size = -1;
      }
    }
    if (size < 0) {
      response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found\n');
      return;
    }
    response.writeHead(200, {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Content-Length': size,
      'Cache-Control': 'no-cache',
    });
    if (request.method === 'HEAD') response.end();
    else createReadStream(file).pipe(response);
  });
  return new Promise((resolvePromise, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolvePromise(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [siteDir, port = '0'] = process.argv.slice(2);
  if (!siteDir || !/^\d+$/.test(port) || Number(port) > 65535) {
    console.error('usage: node serve.mjs SITE_DIR [PORT]');
    process.exit(2);
  }
  try {
    statSync(join(siteDir, 'index.html'));
  } catch {
    console.error(`serve: no index.html in '${siteDir}'`);
    process.exit(2);
  }
  serve(siteDir, Number(port)).then(
    (server) => console.log(`serving ${siteDir} at http://127.0.0.1:${server.address().port}/`),
    (error) => {
      console.error(`serve: ${error.message}`);
      process.exit(1);
    });
}
