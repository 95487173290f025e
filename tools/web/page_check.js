// Loads the browser build in Debian's headless Chromium from a loopback server,
// drives it with one finger like a phone, and saves what it shows:
//   NODE_PATH=/usr/share/nodejs node tools/web/page_check.js build-web OUT_DIR
// Talks to Chromium over the DevTools protocol (Debian's node-ws). Fails (exit 1) when
// the page throws, the game aborts or a step does not come; prints the page's log.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const WebSocket = require('ws');

const [dir, out] = process.argv.slice(2);
if (!dir || !out) {
  console.error('usage: page_check.js BUILD_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.json': 'application/json', '.png': 'image/png' };
function serve(root) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.resolve(root, name);
    if (!file.startsWith(path.resolve(root) + path.sep)) { res.writeHead(403).end(); return; }
    fs.readFile(file, (err, body) => {
      if (err) { res.writeHead(404).end(); return; }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' }).end(body);
    });
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

function launchChromium() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'volley-chromium-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--remote-debugging-port=0',
                `--user-data-dir=${profile}`, 'about:blank'];
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  const child = spawn('chromium', args, { stdio: ['ignore', 'ignore', 'pipe'] });
  return new Promise((ok, fail) => {
    let seen = '';
    const timer = setTimeout(() => fail(new Error('chromium did not start')), 30000);
    child.stderr.on('data', (d) => {
      seen += d;
      const m = /DevTools listening on (ws:\/\/\S+)/.exec(seen);
      if (m) { clearTimeout(timer); ok({ child, url: m[1], profile }); }
    });
    child.on('exit', (code) => fail(new Error(`chromium ended (${code}): ${seen.slice(-500)}`)));
  });
}

class Session {
  constructor(ws) {
    this.ws = ws; this.next = 1; this.waiting = new Map(); this.handlers = [];
    ws.on('message', (raw) => {
      const msg = JSON.parse(raw);
      if (msg.id && this.waiting.has(msg.id)) {
        const { ok, fail } = this.waiting.get(msg.id);
        this.waiting.delete(msg.id);
        if (msg.error) fail(new Error(JSON.stringify(msg.error))); else ok(msg.result);
      } else if (msg.method) {
        for (const h of this.handlers) h(msg);
      }
    });
  }
  send(method, params = {}, sessionId) {
    const id = this.next++;
    this.ws.send(JSON.stringify({ id, method, params, sessionId }));
    return new Promise((ok, fail) => this.waiting.set(id, { ok, fail }));
  }
}

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

async function main() {
  const server = await serve(dir);
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const browser = await launchChromium();
  try {
    await drive(server, url, browser);
  } finally {
    if (browser.child.exitCode === null) {
      const ended = new Promise((ok) => browser.child.on('exit', ok));
      browser.child.kill();
      await ended;
    }
    // Chromium's helpers may still be writing there: what is left goes with /tmp.
    try { fs.rmSync(browser.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 }); } catch {}
    server.close();
    server.closeAllConnections();
  }
}

async function drive(server, url, browser) {
  const ws = new WebSocket(browser.url);
  await new Promise((ok, fail) => { ws.on('open', ok); ws.on('error', fail); });
  const s = new Session(ws);
  const { targetId } = await s.send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await s.send('Target.attachToTarget', { targetId, flatten: true });
  const page = (method, params) => s.send(method, params, sessionId);

  const log = [];
  let failure = null;
  s.handlers.push((msg) => {
    if (msg.method === 'Runtime.consoleAPICalled') {
      const text = msg.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
      log.push(text);
      if (/^Aborted|RuntimeError/.test(text)) failure = failure || text;
    } else if (msg.method === 'Runtime.exceptionThrown') {
      const d = msg.params.exceptionDetails;
      failure = failure || (d.exception && d.exception.description) || d.text;
    }
  });
  await page('Runtime.enable');
  await page('Page.enable');
  // A phone in portrait: 390 x 844 points at 2 pixels a point, one finger.
  const W = 390, H = 844;
  await page('Emulation.setDeviceMetricsOverride', { width: W, height: H, deviceScaleFactor: 2, mobile: true });
  await page('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });

  const started = Date.now();
  await page('Page.navigate', { url });
  const shot = async (name) => {
    const { data } = await page('Page.captureScreenshot', { format: 'png' });
    const file = path.join(out, `${name}.png`);
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
    console.log(`${file} (${((Date.now() - started) / 1000).toFixed(1)} s after load)`);
  };
  // The canvas on the page, in page points.
  const canvasBox = async () => {
    const r = await page('Runtime.evaluate', {
      expression: 'JSON.stringify(document.getElementById("canvas").getBoundingClientRect())', returnByValue: true });
    return JSON.parse(r.result.value);
  };
  // fx, fy: 0..1 of the game's frame.
  const at = (box, fx, fy) => ({ x: box.x + box.width * fx, y: box.y + box.height * fy });
  const touch = (type, p) => page('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [p] });
  const tap = async (fx, fy) => {
    const p = at(await canvasBox(), fx, fy);
    if (process.env.MOUSE) {
      await page('Input.dispatchMouseEvent', { type: 'mousePressed', x: p.x, y: p.y, button: 'left', clickCount: 1 });
      await sleep(80);
      await page('Input.dispatchMouseEvent', { type: 'mouseReleased', x: p.x, y: p.y, button: 'left', clickCount: 1 });
      return;
    }
    await touch('touchStart', p); await sleep(80); await touch('touchEnd', p);
  };
  const drag = async (from, to, ms = 600) => {
    const box = await canvasBox();
    const a = at(box, ...from), b = at(box, ...to);
    await touch('touchStart', a);
    for (let i = 1; i <= 12; ++i) {
      await sleep(ms / 12);
      await touch('touchMove', { x: a.x + (b.x - a.x) * i / 12, y: a.y + (b.y - a.y) * i / 12 });
    }
    await touch('touchEnd', b);
  };
  const check = () => { if (failure) throw new Error(`the page failed: ${failure}`); };

  const type = async (text) => {
    for (const ch of text) {
      const key = { key: ch, text: ch, unmodifiedText: ch, code: `Key${ch.toUpperCase()}`,
                    windowsVirtualKeyCode: ch.toUpperCase().charCodeAt(0) };
      await page('Input.dispatchKeyEvent', { type: 'keyDown', ...key });
      await page('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
      await sleep(30);
    }
  };

  const enter = async () => {
    const key = { key: 'Enter', code: 'Enter', text: '\r', windowsVirtualKeyCode: 13 };
    await page('Input.dispatchKeyEvent', { type: 'keyDown', ...key });
    await page('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
  };

  // Where things are, in 0..1 of the game's portrait frame.
  // The welcome panel rises while its field is edited (above a phone's keyboard).
  const nameField = [0.5, 0.525], nameLifted = [0.5, 0.535], nameOk = [0.5, 0.6], playButton = [0.5, 0.7];
  const rankingTile = [0.615, 0.92];
  await sleep(1200); check(); await shot('01_splash');
  const startedMs = (await page('Runtime.evaluate', { expression: 'window.volleyStartedMs', returnByValue: true })).result.value;
  console.log(`the game started ${(startedMs / 1000).toFixed(2)} s after the page began loading`);
  await sleep(5500); check(); await shot('02_welcome');
  await tap(...nameField); await sleep(300); await type('webtester'); await sleep(300);
  // A tap outside the field ends the editing (the panel comes down), the next one is OK's.
  await tap(...nameLifted); await sleep(700); await tap(...nameOk); await sleep(1500); check(); await shot('03_home');
  // The ranking comes from the page's folder, through the browser's fetch.
  await tap(...rankingTile); await sleep(2500); check(); await shot('03_ranking');
  await page('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 });
  await page('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 });
  await sleep(1500); check(); await shot('03_back_home');
  await tap(...playButton); await sleep(3500); check(); await shot('04_play');
  // The taps have let the sound start.
  const audio = (await page('Runtime.evaluate', { expression:
    'Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"', returnByValue: true })).result.value;
  console.log(`sound: ${audio}`);
  if (audio !== 'running') throw new Error(`the sound did not start (${audio})`);
  // The browser's frames while a volley flies: each gap is one frame of the game.
  await page('Runtime.evaluate', { expression:
    'window.frameTimes = []; (function tick(t) { frameTimes.push(t); requestAnimationFrame(tick); })(performance.now())' });
  await drag([0.5, 0.55], [0.4, 0.62]); await sleep(1200); check(); await shot('05_volley');
  await sleep(8000); check(); await shot('06_next_turn');
  const gaps = (await page('Runtime.evaluate', { expression:
    'JSON.stringify(frameTimes.slice(1).map((t, i) => t - frameTimes[i]))', returnByValue: true })).result.value;
  const sorted = JSON.parse(gaps).sort((a, b) => a - b);
  const pick = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))].toFixed(1);
  console.log(`frames during the volley: ${sorted.length}, p50 ${pick(0.5)} ms, p99 ${pick(0.99)} ms, ` +
              `longest ${sorted[sorted.length - 1].toFixed(1)} ms`);

  // The player's data is kept in IndexedDB: a reload goes straight to the home, named.
  const stored = await page('Runtime.evaluate', {
    expression: 'indexedDB.databases().then((d) => JSON.stringify(d.map((x) => x.name)))', awaitPromise: true,
    returnByValue: true });
  console.log(`IndexedDB: ${stored.result.value}`);
  if (!/volley/.test(stored.result.value)) throw new Error('the player data was not stored in IndexedDB');
  await page('Page.reload', {});
  await sleep(7000); check(); await shot('07_reloaded_home');

  // Offline once loaded: with the server gone the service worker serves the files.
  server.close(); server.closeAllConnections();
  await page('Page.reload', {});
  await sleep(7000); check();
  const started2 = await page('Runtime.evaluate', { expression: '!document.getElementById("status")', returnByValue: true });
  if (!started2.result.value) throw new Error('the page did not start offline');
  await shot('08_offline_home');

  console.log('page log:\n  ' + log.slice(-40).join('\n  '));
  ws.close();
}

main().catch((e) => { console.error(`page_check: ${e.message}`); process.exit(1); });
