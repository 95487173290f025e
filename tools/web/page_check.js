// Loads the browser build's site in Debian's headless Chromium from a loopback server
// (as tools/web/site_server.js serves it), plays it with one finger like a phone, and
// saves what it shows:
//   NODE_PATH=/usr/share/nodejs node tools/web/page_check.js SITE_DIR OUT_DIR NATIVE_VOLLEY RANK_SERVICE
// First a visit over a slow link (tools/web/throttle_proxy.js) with its loading bar.
// A fresh player on the online ranking (RANK_SERVICE over a Redis of the check's own,
// the page pointed at it by its settings.txt): splash, name (registered and named
// there), home (left alone for 10 s: the frames it drew), the ranking's online rows, a game of turns dragged on the canvas to its
// game over and result (its best arrives in the service), a reload (the same player and
// coins, and the player among the online rows), a page of another origin that the
// service does not answer, the next release over this one (only its files run, the
// player kept), offline (the service gone too: the shipped ranking), a server that never
// answers (the game starts from the worker's cache within 3 s). A player
// made by the desktop game (NATIVE_VOLLEY writes its store) with a saved game at turn
// 200: its resume at turn 100 with 100 balls, whose volley's frames are measured. The
// canvas at a phone turned and at a desktop window's size. A second tab on the same
// store: it waits, takes the store over from the first and keeps its own progress;
// closed, it frees the store. A page that cannot use IndexedDB. Every step waits for
// the game's own state (volley_probe, tools/web/PageProbe.h), each with its own time
// limit; any page error, abort or step that does not come fails the run (exit 1) with
// what the game showed last.
'use strict';
const { spawn, spawnSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const net = require('net');
const os = require('os');
const path = require('path');
const WebSocket = require('ws');
const { siteHandler } = require('./site_server');
const { throttle, profiles } = require('./throttle_proxy');

const [dir, out, nativeVolley, rankService] = process.argv.slice(2);
if (!dir || !out || !nativeVolley || !rankService) {
  console.error('usage: page_check.js SITE_DIR OUT_DIR NATIVE_VOLLEY RANK_SERVICE');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });

// The check's own empty page on the game's origin, where the store is written before a load.
const blankPage = '/page-check-blank.html';
// What the page finds beside it as its settings.txt (assets/web/settings.js); none while empty.
let pageSettings = '';
// The release served: the site folder, or the next release the update step makes.
let release = dir;
// Served as a host serves the site (tools/web/site_server.js), with the check's own
// blank page and settings.txt beside it.
function serve(port = 0) {
  const server = http.createServer((req, res) => {
    const name = new URL(req.url, 'http://x').pathname;
    if (name === blankPage) {
      res.writeHead(200, { 'Content-Type': 'text/html' }).end('<!doctype html>');
      return;
    }
    if (name === '/settings.txt' && pageSettings) {
      res.writeHead(200, { 'Content-Type': 'text/plain', 'Cache-Control': 'no-cache' }).end(pageSettings);
      return;
    }
    siteHandler(release)(req, res);
  });
  return new Promise((ok, fail) => {
    server.on('error', fail);
    server.listen(port, '127.0.0.1', () => ok(server));
  });
}
function stop(server) {
  server.close();
  server.closeAllConnections();
}

function launchChromium() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'volley-chromium-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--remote-debugging-port=0',
                // Sound only after a gesture, as on a phone (headless would play it at once).
                '--autoplay-policy=user-gesture-required',
                `--user-data-dir=${profile}`, 'about:blank'];
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  const child = spawn('chromium', args, { stdio: ['ignore', 'ignore', 'pipe'] });
  return new Promise((ok, fail) => {
    let seen = '';
    const timer = setTimeout(() => fail(new Error('chromium did not start within 60 s')), 60000);
    child.on('error', (e) => fail(new Error(`chromium could not run: ${e.message}`)));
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
    ws.on('close', () => {
      for (const { fail } of this.waiting.values()) fail(new Error('chromium closed the connection'));
      this.waiting.clear();
    });
  }
  send(method, params = {}, sessionId) {
    const id = this.next++;
    this.ws.send(JSON.stringify({ id, method, params, sessionId }));
    return new Promise((ok, fail) => {
      // No DevTools call takes long; one that hangs is a broken browser, not a slow game.
      // Cleared on the answer, or the last calls' timers would hold the check's end up.
      const timer = setTimeout(() => {
        if (this.waiting.delete(id)) fail(new Error(`chromium did not answer ${method} within 60 s`));
      }, 60000);
      const done = (then) => (value) => { clearTimeout(timer); then(value); };
      this.waiting.set(id, { ok: done(ok), fail: done(fail) });
    });
  }
}

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const seconds = (ms) => (ms / 1000).toFixed(2);

// The desktop game writes a player with a saved game of turn 200 (a resume halves it)
// and hands over its store file.
function desktopPlayer() {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'volley-check-player-'));
  const script = path.join(data, 'make.txt');
  fs.writeFileSync(script, ['set NickName string Desktop', 'set Save_Turn int 200', 'set Save_Score int 48000',
                            'set Coin int 777', 'set Gem int 3', 'quit', ''].join('\n'));
  const run = spawnSync(nativeVolley, ['--headless', '--data-dir', data, '--script', script],
                        { encoding: 'utf8', timeout: 120000 });
  if (run.status !== 0) throw new Error(`${nativeVolley} could not write the player: ${run.stderr || run.error}`);
  const file = path.join(data, 'player.db');
  for (const extra of ['-wal', '-shm'])
    if (fs.existsSync(file + extra) && fs.statSync(file + extra).size > 0)
      throw new Error(`the desktop store left ${path.basename(file + extra)} behind`);
  const bytes = fs.readFileSync(file);
  fs.rmSync(data, { recursive: true, force: true });
  return bytes.toString('base64');
}

// The next release: the site made again (assets/web/Site.cmake, without the compressed
// copies) from this build with a volley.js that marks itself. Its site folder, its
// game's file names and its release's name.
function nextRelease() {
  const build = fs.mkdtempSync(path.join(os.tmpdir(), 'volley-check-release-'));
  folders.add(build);
  const built = path.dirname(path.resolve(dir)), page = path.join(__dirname, '..', '..', 'assets', 'web');
  for (const name of ['volley.wasm', 'volley.data', 'volley-later.js', 'volley-later.data'])
    fs.symlinkSync(path.join(built, name), path.join(build, name));
  for (const name of ['icons', 'streaming']) fs.cpSync(path.join(dir, name), path.join(build, name), { recursive: true });
  fs.writeFileSync(path.join(build, 'volley.js'),
                   fs.readFileSync(path.join(built, 'volley.js'), 'utf8') + "\nwindow.volleyRelease = 'next';\n");
  const site = path.join(build, 'site');
  const run = spawnSync('cmake', [`-DBUILD=${build}`, `-DPAGE=${page}`, `-DSITE=${site}`, '-DCOMPRESS=OFF', '-P',
                                  path.join(page, 'Site.cmake')], { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`Site.cmake could not make the next release: ${run.stderr || run.error}`);
  const files = fs.readdirSync(site).filter((n) => /^volley(-later)?\./.test(n));
  const id = /const CACHE = 'volley-([0-9a-f]+)'/.exec(fs.readFileSync(path.join(site, 'sw.js'), 'utf8'))[1];
  return { site, files, id };
}

// ------------------------------------------------------------------ the ranking service
// A Redis of the check's own (append-only, in a folder of its own, on a free loopback
// port) and RANK_SERVICE in front of it, answering only `origin` from a browser; every
// client here is 127.0.0.1, so the limits per address are off. `stop` ends both and
// removes the folder, and whatever still runs when the check's process ends is killed.
const freePort = () => new Promise((ok, fail) => {
  const probe = net.createServer();
  probe.on('error', fail);
  probe.listen(0, '127.0.0.1', () => { const { port } = probe.address(); probe.close(() => ok(port)); });
});
const running = new Set(), folders = new Set();
process.on('exit', () => {
  for (const child of running) child.kill('SIGKILL');
  for (const folder of folders) try { fs.rmSync(folder, { recursive: true, force: true }); } catch {}
});
function start(program, args) {
  const child = spawn(program, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  child.said = '';
  const hear = (d) => { child.said = (child.said + d).slice(-4000); };
  child.stdout.on('data', hear);
  child.stderr.on('data', hear);
  child.ended = new Promise((ok) => {
    child.on('error', (e) => { child.said += `\n${program} could not run: ${e.message}`; running.delete(child); ok(); });
    child.on('exit', () => { running.delete(child); ok(); });
  });
  running.add(child);
  return child;
}
async function end(child) {
  if (!running.has(child)) return;
  child.kill('SIGTERM');
  const late = setTimeout(() => child.kill('SIGKILL'), 10000);
  await child.ended;
  clearTimeout(late);
}
// Polls until `ready()` holds, failing once `child` has ended or `limitMs` has passed.
async function until(what, child, ready, limitMs = 20000) {
  const due = Date.now() + limitMs;
  for (;;) {
    if (await ready().catch(() => false)) return;
    if (!running.has(child)) throw new Error(`${what} ended: ${child.said.slice(-1000)}`);
    if (Date.now() > due) throw new Error(`${what} did not start within ${limitMs / 1000} s: ${child.said.slice(-1000)}`);
    await sleep(50);
  }
}
const redisAnswers = (port) => new Promise((ok) => {
  const c = net.connect(port, '127.0.0.1', () => c.write('PING\r\n'));
  c.setTimeout(1000, () => c.destroy());
  c.on('data', (d) => { ok(d.toString().startsWith('+PONG')); c.destroy(); });
  c.on('error', () => ok(false));
  c.on('close', () => ok(false));
});
// One command to Redis, in its wire form; the first line of its answer.
const redisCommand = (port, args) => new Promise((ok, fail) => {
  const wire = `*${args.length}\r\n` + args.map((a) => `$${Buffer.byteLength(String(a))}\r\n${a}\r\n`).join('');
  const c = net.connect(port, '127.0.0.1', () => c.write(wire));
  c.setTimeout(2000, () => { c.destroy(); fail(new Error(`redis ${args[0]}: no answer`)); });
  c.on('data', (d) => {
    const line = d.toString().split('\r\n')[0];
    c.destroy();
    line.startsWith('-') ? fail(new Error(`redis ${args[0]}: ${line}`)) : ok(line);
  });
  c.on('error', fail);
});
async function startRanking(origin) {
  const from = Date.now();
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'volley-check-rank-'));
  folders.add(data);
  const children = [];
  const ranking = {
    address: '',
    async stop() {
      for (const child of [...children].reverse()) await end(child);
      fs.rmSync(data, { recursive: true, force: true });
      folders.delete(data);
    },
  };
  try {
    const redisPort = await freePort();
    const redis = start('redis-server', ['--bind', '127.0.0.1', '--port', String(redisPort), '--dir', data,
                                         '--save', '', '--appendonly', 'yes', '--daemonize', 'no']);
    children.push(redis);
    await until('redis-server', redis, () => redisAnswers(redisPort));
    ranking.redisPort = redisPort;
    const service = start(rankService, ['--host', '127.0.0.1', '--port', '0', '--redis-port', String(redisPort),
                                        '--allow-origin', origin, '--address-rate', '0',
                                        '--registrations-per-hour', '0']);
    children.push(service);
    await until(rankService, service, async () => {
      const m = /listening on (http:\/\/[^\s"]+)/.exec(service.said);
      if (m) ranking.address = m[1];
      return ranking.address && (await fetch(`${ranking.address}/readyz`)).ok;
    });
    await seed(ranking);
  } catch (e) {
    await ranking.stop();
    throw e;
  }
  ranking.startMs = Date.now() - from;
  return ranking;
}
// A request to the service from the check itself; its answer's JSON, or an error.
async function ask(ranking, method, route, body, secret) {
  const headers = { 'Content-Type': 'application/json' };
  if (secret) headers.Authorization = `Bearer ${secret}`;
  const r = await fetch(ranking.address + route, { method, headers, body: body && JSON.stringify(body) });
  const text = await r.text();
  if (!r.ok) throw new Error(`${method} ${route}: HTTP ${r.status} ${text.slice(0, 200)}`);
  return JSON.parse(text);
}
// Others on the ranking before the page's player comes. The service keeps only games
// it has played back, so their bests are put in Redis as scores from before replays
// were sent (unverified), the service's own key layout.
const others = [['Ace', 'us', 21000], ['Comet', 'jp', 12500], ['Juno', 'de', 4800], ['Pip', 'fr', 900],
                ['Zed', 'kr', 120]];
async function seed(ranking) {
  for (const [name, country, score] of others) {
    const { id, secret } = await ask(ranking, 'POST', '/v1/players');
    await ask(ranking, 'PUT', `/v1/players/${id}`, { name, country }, secret);
    await redisCommand(ranking.redisPort, ['ZADD', 'volley:scores', score, id]);
    await redisCommand(ranking.redisPort, ['HSET', `volley:player:${id}`, 'turn', '1']);
  }
}

async function main() {
  const player = desktopPlayer();
  let server = await serve();
  const port = server.address().port;
  const origin = `http://127.0.0.1:${port}`;
  const ranking = await startRanking(origin);
  pageSettings = `ranking = ${ranking.address}\n`;
  const browser = await launchChromium();
  // The whole check has a limit of its own, and a run stopped from outside takes its
  // browser along.
  const abandon = (why) => {
    console.error(`page_check: ${why}`);
    browser.child.kill('SIGKILL');
    process.exit(1);
  };
  const watchdog = setTimeout(() => abandon('the check did not end within 20 minutes'), 20 * 60000);
  for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => abandon(`stopped by ${signal}`));
  try {
    await drive(browser, origin, player, ranking, {
      offline: () => stop(server),
      online: async () => { server = await serve(port); },
    });
  } finally {
    await ranking.stop();
    clearTimeout(watchdog);
    if (browser.child.exitCode === null) {
      const ended = new Promise((ok) => browser.child.on('exit', ok));
      browser.child.kill();
      await ended;
    }
    // Chromium's helpers may still be writing there: what is left goes with /tmp.
    try { fs.rmSync(browser.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 }); } catch {}
    stop(server);
  }
}

async function drive(browser, origin, player, ranking, network) {
  const ws = new WebSocket(browser.url);
  await new Promise((ok, fail) => { ws.on('open', ok); ws.on('error', fail); });
  const s = new Session(ws);

  const log = [];
  let failure = null;
  let firstTab = null;
  s.handlers.push((msg) => {
    if (msg.method === 'Runtime.consoleAPICalled') {
      const text = msg.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
      log.push(msg.sessionId === firstTab ? text : `[second tab] ${text}`);
      if (/^Aborted|RuntimeError/.test(text)) failure = failure || text;
    } else if (msg.method === 'Runtime.exceptionThrown') {
      const d = msg.params.exceptionDetails;
      failure = failure || (d.exception && d.exception.description) || d.text;
    }
  });
  // A tab of the browser; `page` and every step below act on the one in `tab`. One in
  // a window of its own leaves the other shown and running.
  const openTab = async (newWindow = false) => {
    const { targetId } = await s.send('Target.createTarget', { url: 'about:blank', newWindow });
    const { sessionId } = await s.send('Target.attachToTarget', { targetId, flatten: true });
    await s.send('Runtime.enable', {}, sessionId);
    await s.send('Page.enable', {}, sessionId);
    return { targetId, sessionId };
  };
  let tab = await openTab();
  firstTab = tab.sessionId;
  const page = (method, params) => s.send(method, params, tab.sessionId);
  const evaluate = async (expression, awaitPromise = false) => {
    const r = await page('Runtime.evaluate', { expression, returnByValue: true, awaitPromise });
    if (r.exceptionDetails) throw new Error(`the check's script failed: ${r.exceptionDetails.exception?.description}`);
    return r.result.value;
  };
  const check = () => { if (failure) throw new Error(`the page failed: ${failure}`); };
  // What the page said last goes with any failure.
  const tellLog = () => console.log('page log (last lines):\n  ' + log.slice(-30).join('\n  '));
  try {
    await steps();
  } catch (e) {
    tellLog();
    throw e;
  }
  tellLog();
  ws.close();

  async function steps() {
    // A phone in portrait: 390 x 844 points at 2 pixels a point, one finger.
    const phone = { width: 390, height: 844, deviceScaleFactor: 2, mobile: true };
    const screenAs = async (metrics) => {
      await page('Emulation.setDeviceMetricsOverride', metrics);
      await page('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
    };
    await screenAs(phone);

    let loadedAt = Date.now();
    const load = async (url) => {
      loadedAt = Date.now();
      await page('Page.navigate', { url });
    };
    const shot = async (name) => {
      check();
      const { data } = await page('Page.captureScreenshot', { format: 'png' });
      const file = path.join(out, `${name}.png`);
      fs.writeFileSync(file, Buffer.from(data, 'base64'));
      console.log(`${file} (${seconds(Date.now() - loadedAt)} s after load)`);
    };

    // The game as the probe sees it; null until the game runs. `names`: objects to report.
    let aimDegrees = 0;
    const probe = async (names = []) => {
      const text = await evaluate(`typeof Module !== 'undefined' && window.volleyStartedMs !== undefined ?
        Module.ccall('volley_probe', 'string', ['string', 'number'],
                     [${JSON.stringify(names.join(','))}, ${aimDegrees}])
        : 'null'`);
      return JSON.parse(text);
    };
    const describe = (st) => (st ? `scene ${st.scene} at ${st.time.toFixed(1)} s, play ${JSON.stringify(st.play)}, ` +
      `objects ${JSON.stringify(st.objects)}` : 'the game had not started');
    // Polls until test(state) holds; the error names what did not come and what was there.
    const waitFor = async (what, test, limitMs, names = []) => {
      const due = Date.now() + limitMs;
      let st = null;
      for (;;) {
        check();
        st = await probe(names);
        if (st && test(st)) return st;
        if (Date.now() > due) throw new Error(`${what} did not come within ${limitMs / 1000} s: ${describe(st)}`);
        await sleep(100);
      }
    };
    // An object on screen at its full size and alpha (popped and faded in).
    const shown = (st, name) => {
      const o = st.objects[name];
      return o && o.rect && o.alpha >= 0.99 && o.scale >= 0.99;
    };
    const waitShown = (name, limitMs = 20000) => waitFor(`${name} on screen`, (st) => shown(st, name), limitMs, [name]);

    // Picture pixels (the whole canvas, origin top left) to page points.
    const toPage = async (px, st) => {
      const box = JSON.parse(await evaluate('JSON.stringify(canvas.getBoundingClientRect())'));
      return { x: box.x + px[0] * box.width / st.display[0], y: box.y + px[1] * box.height / st.display[1] };
    };
    const touch = (type, p) => page('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [p] });
    const tapAt = async (p) => { await touch('touchStart', p); await sleep(80); await touch('touchEnd', p); };
    // A tap on the middle of a named object, once it is on screen and holds still.
    const tap = async (name) => {
      await waitShown(name);
      let st = await probe([name]);
      for (let i = 0; i < 50; ++i) {
        await sleep(100);
        const again = await probe([name]);
        const rectOf = (x) => JSON.stringify(x.objects[name]?.rect);
        if (again.objects[name] && rectOf(again) === rectOf(st)) break;
        st = again;
      }
      const r = st.objects[name].rect;
      await tapAt(await toPage([r[0] + r[2] / 2, r[1] + r[3] / 2], st));
    };
    // Taps until the game answers: a tap that lands while input is locked for a moment
    // (a fade, a popup opening) is tried again.
    const tapUntil = async (name, what, test, limitMs = 20000, names = []) => {
      const due = Date.now() + limitMs;
      for (let attempt = 1; ; ++attempt) {
        await tap(name);
        try {
          return await waitFor(what, test, attempt < 3 ? 4000 : Math.max(1000, due - Date.now()), names);
        } catch (e) {
          const still = await probe([name]);
          // Gone from the screen: the tap was taken, and what it led to did not come.
          if (attempt >= 3 || !still || !shown(still, name))
            return waitFor(what, test, Math.max(1000, due - Date.now()), names);
        }
      }
    };
    const key = async (k, code, vk, text) => {
      await page('Input.dispatchKeyEvent', { type: 'keyDown', key: k, code, windowsVirtualKeyCode: vk, text });
      await page('Input.dispatchKeyEvent', { type: 'keyUp', key: k, code, windowsVirtualKeyCode: vk });
    };
    const type = async (text) => {
      for (const ch of text) {
        await key(ch, `Key${ch.toUpperCase()}`, ch.toUpperCase().charCodeAt(0), ch);
        await sleep(30);
      }
    };

    const focused = () => evaluate('document.activeElement && document.activeElement.id');
    // The welcome popup: a tap on the field starts the editing (the popup rises above
    // a phone's keyboard) and focuses the page's input inside the tap, which raises a
    // phone's keyboard; the name comes as a phone's keyboard gives it (a whole piece,
    // one the game's filter cuts) and as keys, and Enter confirms as OK does.
    const enterName = async (name) => {
      const field = 'textNickInput';
      const rest = (await waitShown(field)).objects[field].rect[1];
      await tapUntil(field, 'the name\'s editing', (x) => x.objects[field]?.rect?.[1] < rest - 1, 10000, [field]);
      if (await focused() !== 'keyboard') throw new Error(`the tap focused ${await focused()}, not the page's input`);
      await page('Input.insertText', { text: `${name.slice(0, 3)}-` });
      await type(name.slice(3));
      await key('Enter', 'Enter', 13, '\r');
      await waitFor(`the home named ${name}`, (x) => x.home && x.store.NickName === name && !x.objects[field], 20000,
                    [field]);
      if (await focused() === 'keyboard') throw new Error('the page\'s input kept the focus once the popup closed');
    };

    // A turn: aim `degrees` off straight up, towards the middle of the board, with a
    // finger dragged on the canvas; let go, and wait for the next turn (or the game over).
    const playTurn = async (degrees, during) => {
      aimDegrees = 0;
      let st = await waitFor('the launcher ready to aim', (x) => x.play && x.play.ready && x.aim, 30000);
      aimDegrees = st.aim[0] > st.display[0] / 2 ? Math.abs(degrees) : -Math.abs(degrees);
      // A drag lost on the way (the page busy) leaves the launcher waiting: drag again.
      for (let attempt = 1; ; ++attempt) {
        st = await probe();
        const at = await toPage(st.aim, st);
        const from = { x: at.x + 12, y: at.y + 12 };
        await touch('touchStart', from);
        for (let i = 1; i <= 10; ++i) {
          await sleep(30);
          await touch('touchMove', { x: from.x + (at.x - from.x) * i / 10, y: from.y + (at.y - from.y) * i / 10 });
        }
        await sleep(100);
        await touch('touchEnd', at);
        try {
          await waitFor('the volley', (x) => x.play && (x.play.flying > 0 || x.play.turn > st.play.turn), 10000);
          break;
        } catch (e) {
          if (attempt >= 3) throw new Error(`after three drags: ${e.message}`);
        }
      }
      if (during) await during();
      return waitFor(`turn ${st.play.turn + 1}`, (x) => x.play && ((x.play.turn > st.play.turn && x.play.ready) ||
                     x.play.gameOver), 180000);
    };
    const storeOf = (st) => JSON.stringify(st.store);
    const rowNames = Array.from({ length: others.length + 2 }, (_, i) => `rankingRow${i}/textName`);
    // The ranking panel opened from the home: the names on its rows, top down, and the
    // player's own row's rank (none beside a medal).
    const openRanking = async (what) => {
      const st = await tapUntil('Click_Ranking', what, (x) => shown(x, 'panelRanking') &&
                                (x.objects['rankingRow0/textName']?.text || x.objects.textUnavailable), 20000,
                                ['panelRanking', 'textUnavailable', 'myRankingList/textRank', ...rowNames]);
      if (st.objects.textUnavailable) throw new Error(`${what}: the ranking did not load in the page`);
      return { names: rowNames.map((n) => st.objects[n]?.text).filter((name) => name !== undefined),
               mine: st.objects['myRankingList/textRank']?.text };
    };
    // By the back key, or by the browser's back, which stays on the page.
    const closeRanking = async (byBack = false) => {
      const page0 = await evaluate('performance.timeOrigin');
      if (byBack) await evaluate('history.back()');
      else await key('Escape', 'Escape', 27);
      await waitFor('the home after the ranking', (x) => x.home && !x.objects.panelRanking, 20000, ['panelRanking']);
      if (await evaluate('performance.timeOrigin') !== page0) throw new Error('the browser\'s back left the page');
    };
    // The check's own empty page on an origin, loaded.
    const loadBlank = async (at) => {
      await load(`${at}${blankPage}`);
      const loaded = `location.pathname === '${blankPage}' && document.readyState === 'complete'`;
      for (let i = 0; !(await evaluate(loaded)); ++i) {
        if (i > 100) throw new Error(`the check's blank page on ${at} did not load`);
        await sleep(100);
      }
    };
    // The steps that only the online ranking adds, timed; its start came before the browser's.
    let onlineMs = ranking.startMs;
    const online = async (step) => {
      const from = Date.now();
      try { return await step(); } finally { onlineMs += Date.now() - from; }
    };

    // ------------------------------------------------------------ a slow first visit
    // Through a slow link, on an origin of its own (nothing cached, no worker): the bar
    // shows at once and counts every file's bytes as they come, moving within a second;
    // what came over the link once the worker has its copies is the first visit's
    // transfer. A link of 1 MB/s keeps it short; VOLLEY_CHECK_NETWORK=3g takes the phone
    // trials' 3G to the home.
    const on3g = process.env.VOLLEY_CHECK_NETWORK === '3g';
    const link = on3g ? profiles['3g'] : { down: 1e6, up: 1e6, rttMs: 40 };
    const proxy = await throttle(new URL(origin).port, link);
    try {
      await load(`http://127.0.0.1:${proxy.address().port}/index.html`);
      const seen = {};
      let pictured = false;
      for (;;) {
        check();
        const now = JSON.parse(await evaluate(`(() => {
          const bar = document.querySelector('#progress');
          return JSON.stringify({ ms: performance.now(), bar: bar && Number(bar.getAttribute('aria-valuenow')),
                                  started: window.volleyStartedMs });
        })()`).catch(() => 'null'));
        if (now && now.started !== undefined) { seen.started = now.started; break; }
        if (now && now.bar !== null && now.bar >= 0 && seen.bar === undefined) seen.bar = now.ms;
        if (now && now.bar > 0 && seen.moving === undefined) seen.moving = now.ms;
        if (now && now.bar >= 20 && now.bar <= 80 && !pictured) { pictured = true; await shot('00_progress'); }
        if (Date.now() - loadedAt > (on3g ? 120000 : 30000))
          throw new Error(`the slow first visit did not start: ${JSON.stringify(now)}`);
        await sleep(50);
      }
      // Within the first second, and the link's own time to open a connection and answer.
      if (!pictured || !(seen.moving <= 1000 + 2 * link.rttMs))
        throw new Error(`the bar on the slow first visit: ${JSON.stringify(seen)}, pictured ${pictured}`);
      const home = on3g ? (await waitFor('the home on 3G', (x) => x.homeDrawnMs > 0, 60000)).homeDrawnMs : null;
      // Active once its copies are in.
      await evaluate('navigator.serviceWorker.ready.then(() => true)', true);
      console.log(`a first visit over ${link.down / 1000} KB/s, ${link.rttMs} ms: the bar at ${seconds(seen.bar)} s, ` +
                  `moving at ${seconds(seen.moving)} s, the game started at ${seconds(seen.started)} s` +
                  (on3g ? `, the home drawn at ${seconds(home)} s` : '') +
                  `; ${proxy.bytesDown} bytes came over the link, the worker's copies among them`);
    } finally {
      proxy.close();
    }

    // ------------------------------------------------------------ a fresh player
    await load(`${origin}/index.html`);
    await waitFor('the splash', (st) => st.scene === '0_Splash' && st.time >= 1, 60000);
    await shot('01_splash');
    let st = await waitShown('textNickInput', 60000);
    console.log(`the game started ${seconds(await evaluate('window.volleyStartedMs'))} s and the home was first ` +
                `drawn ${seconds(st.homeDrawnMs)} s after the page began loading (5.2 s of it are the splash's ` +
                'and the title\'s own show)');
    await shot('02_welcome');
    await enterName('webtester');
    // The page's settings.txt names the service: the player registers there and sends the name.
    st = await online(() => waitFor('the player registered and named on the ranking server', (x) =>
      x.rank.server === ranking.address && x.rank.id && x.rank.sentProfile.startsWith('webtester/'), 20000));
    const rankId = st.rank.id;
    await shot('03_home');
    // Left alone, the home draws only for its slow rays (a degree at a time, 9 a second),
    // not at every animation frame.
    {
      await sleep(1000);
      const from = await probe();
      await sleep(10000);
      const to = await probe();
      const drawn = to.drawn - from.drawn;
      console.log(`the idle home drew ${drawn} frames in 10 s and ran ${to.frames - from.frames}`);
      if (drawn > 150) throw new Error(`the idle home drew ${drawn} frames in 10 s`);
    }
    // The service's rows, through the browser's fetch from another origin.
    let rows = await online(() => openRanking('the online ranking'));
    if (JSON.stringify(rows.names) !== JSON.stringify(others.map(([name]) => name)))
      throw new Error(`the page shows ${JSON.stringify(rows.names)}, not the service's players`);
    await shot('04_ranking');
    await closeRanking(true);

    await tapUntil('ClickPlay', 'the play scene', (x) => x.play && x.play.ready, 30000);
    await shot('05_play');
    // The taps have let the sound start.
    const audio = await evaluate('Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"');
    console.log(`sound: ${audio}`);
    if (audio !== 'running') throw new Error(`the sound did not start (${audio})`);

    // Turns until the rows reach the bottom; every volley aims elsewhere.
    const aims = [30, 12, 45, 20, 5, 38, 8, 25];
    let turns = 0;
    for (; turns < 60; ++turns) {
      const first = turns === 0;
      st = await playTurn(aims[turns % aims.length], first ? () => shot('06_volley') : null);
      if (turns === 2) await shot('07_turn_4');
      if (st.play.gameOver) break;
    }
    if (!st.play.gameOver) throw new Error(`no game over after ${turns} turns`);
    console.log(`game over at turn ${st.play.turn} after ${turns + 1} volleys`);
    // The continue popup's "no thanks" is a bare label: it pops in at full size.
    await waitFor('the continue popup', (x) => x.objects.btnNoThanks?.scale >= 0.99 && x.objects.popupBg?.scale >= 0.99,
                  20000, ['btnNoThanks', 'popupBg']);
    await shot('08_game_over');
    st = await tapUntil('btnNoThanks', 'the result, counted and paid', (x) => x.scene === '4_Result' && x.resultDone,
                        60000);
    const paid = st.store;
    if (paid.Save_Turn < 1 || paid.CountPlay !== 1) throw new Error(`the result stored nothing: ${storeOf(st)}`);
    await shot('09_result');
    // The best arrives in the service under the player's name, at the rank the service gives the player.
    await online(() => waitFor('the best sent to the ranking server',
                               (x) => x.store.BestScore > 0 && x.rank.sentScore === x.store.BestScore, 20000));
    const listed = await online(async () => {
      for (const due = Date.now() + 10000; ; await sleep(200)) {
        const list = await ask(ranking, 'GET', '/v1/ranking?limit=100');
        const row = list.find((r) => r.userName === 'webtester');
        if (row) return { list, row };
        if (Date.now() > due) throw new Error(`the service's ranking has no webtester: ${JSON.stringify(list)}`);
      }
    });
    const standing = await online(() => ask(ranking, 'GET', `/v1/players/${rankId}/rank`));
    if (listed.row.score !== paid.BestScore || listed.row.turn !== paid.BestTurn || standing.rank !== listed.row.rank)
      throw new Error(`the service has ${JSON.stringify(listed.row)}, rank ${JSON.stringify(standing)}; the page's ` +
                      `best is ${paid.BestScore} at turn ${paid.BestTurn}`);
    console.log(`the service ranks webtester ${listed.row.rank} of ${listed.list.length} with ${listed.row.score} ` +
                `at turn ${listed.row.turn}`);

    // The player's data is kept in IndexedDB: a reload finds the same player, coins and saved game.
    await load(`${origin}/index.html`);
    st = await waitFor('the home after a reload', (x) => x.home, 60000, ['Coin/textCoin']);
    console.log(`after a reload the home was first drawn ${seconds(st.homeDrawnMs)} s after the page began loading`);
    if (storeOf(st) !== JSON.stringify(paid))
      throw new Error(`the reload lost data: ${JSON.stringify(paid)} became ${storeOf(st)}`);
    const coins = (st.objects['Coin/textCoin']?.text || '').replace(/\D/g, '');
    if (coins !== String(paid.Coin)) throw new Error(`the home shows ${coins} coins, the player has ${paid.Coin}`);
    await shot('10_reloaded_home');
    // The main thread's tasks over 50 ms on this load (the browser's own record), those
    // after the home was drawn apart: a phone's taps wait for them.
    const long = JSON.parse(await evaluate(`new Promise((ok) => {
      const seen = [];
      new PerformanceObserver((list) => seen.push(...list.getEntries().map((e) => [e.startTime, e.duration])))
        .observe({ type: 'longtask', buffered: true });
      setTimeout(() => ok(JSON.stringify(seen)), 300);
    })`, true));
    const late = long.filter(([at]) => at > st.homeDrawnMs);
    const early = long.filter(([at]) => at <= st.homeDrawnMs);
    console.log(`tasks over 50 ms on a reload: ${early.length} before the home was drawn (longest ` +
                `${Math.max(0, ...early.map(([, ms]) => ms)).toFixed(0)} ms), ${late.length} after it` +
                (late.length ? ` (${late.map(([, ms]) => ms.toFixed(0)).join(', ')} ms)` : ''));
    // The page's online rows are the service's, the player among them.
    rows = await online(() => openRanking('the online ranking with the player'));
    const names = listed.list.slice(0, rowNames.length).map((r) => r.userName);
    const mine = listed.row.rank > 3 ? String(listed.row.rank) : undefined;
    if (JSON.stringify(rows.names) !== JSON.stringify(names) || rows.mine !== mine)
      throw new Error(`the page shows ${JSON.stringify(rows)}, the service ranks ${JSON.stringify(names)} and ` +
                      `the player ${listed.row.rank}`);
    await shot('11_online_ranking');
    await closeRanking();

    // ------------------------------------------------------------ an update
    // The next release (Site.cmake again, on a volley.js that says it is the next) served
    // where this one was: the reload runs its files and no other, the worker keeps only
    // its cache, and the player is the same. Before the network fails: after a silent
    // one the browser's own check for a new worker may hang on for a while.
    const next = nextRelease();
    release = next.site;
    await load(`${origin}/index.html`);
    st = await waitFor('the home after an update', (x) => x.home, 60000);
    const ran = JSON.parse(await evaluate(`JSON.stringify({ marked: window.volleyRelease || null,
      files: performance.getEntriesByType('resource').map((e) => e.name.split('/').pop())
        .filter((n) => /^volley(-later)?\\.[0-9a-f]{12}\\./.test(n)) })`));
    const stale = ran.files.filter((name) => !next.files.includes(name));
    if (ran.marked !== 'next' || stale.length || !ran.files.length)
      throw new Error(`after an update the page ran ${JSON.stringify(ran)}, not only ${next.files.join(', ')}`);
    if (storeOf(st) !== JSON.stringify(paid)) throw new Error(`the update lost data: ${storeOf(st)}`);
    // The page asks for the new worker as it loads; Chromium was seen to let that ask
    // find nothing now and then, so one more comes after 5 s (it is said when it did).
    const kept = async () => JSON.stringify(await evaluate('caches.keys()', true));
    let askedAgain = false;
    for (let i = 0; (await kept()) !== JSON.stringify([`volley-${next.id}`]); ++i) {
      if (i === 50) {
        askedAgain = true;
        await evaluate('navigator.serviceWorker.getRegistration().then((r) => r.update()).then(() => true)', true);
      }
      if (i > 200) throw new Error(`after an update the worker keeps ${await kept()}, not only volley-${next.id}`);
      await sleep(100);
    }
    console.log(`after an update the page ran ${ran.files.join(', ')} and the worker kept volley-${next.id} alone` +
                (askedAgain ? ' (once asked again)' : ''));

    // A page of an origin that the service does not allow reads no answer of it: the
    // browser keeps the list (a plain GET) from it and, at the preflight, sends no
    // registration; the game's own origin reads both.
    await online(async () => {
      const elsewhere = await serve();
      const asks = async (at) => {
        await loadBlank(at);
        return evaluate(`(async () => {
          const answer = (request) => request.then((r) => 'HTTP ' + r.status, () => 'refused');
          const list = await answer(fetch('${ranking.address}/v1/ranking'));
          const register = await answer(fetch('${ranking.address}/v1/players', {
            method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{}' }));
          return list + ', ' + register;
        })()`, true);
      };
      try {
        const refused = await asks(`http://127.0.0.1:${elsewhere.address().port}`);
        const allowed = await asks(origin);
        if (refused !== 'refused, refused' || allowed !== 'HTTP 200, HTTP 201')
          throw new Error(`the service's list and registration: ${refused} from another origin, ${allowed} from ` +
                          'the game\'s');
      } finally {
        stop(elsewhere);
      }
    });

    // Offline once loaded: with the server gone the service worker serves the files. The
    // ranking service is gone too: the ranking shows the list shipped with the page.
    await online(() => ranking.stop());
    network.offline();
    await load(`${origin}/index.html`);
    st = await waitFor('the home offline', (x) => x.home, 60000);
    if (storeOf(st) !== JSON.stringify(paid)) throw new Error(`offline the player changed: ${storeOf(st)}`);
    await shot('12_offline_home');
    rows = await online(() => openRanking('the shipped ranking offline'));
    const shipped = JSON.parse(fs.readFileSync(path.join(dir, 'streaming', 'SampleRankingData.json'), 'utf8'));
    if (rows.names[0] !== shipped[0].userName) throw new Error(`offline the ranking shows ${JSON.stringify(rows)}`);
    await closeRanking();
    console.log(`the online ranking's own steps: ${seconds(onlineMs)} s (${seconds(ranking.startMs)} s of them ` +
                'starting Redis and the service with its other players)');

    // A network that takes the connection and never answers: the worker waits a short
    // while for the page, then serves its copies, and the game starts.
    const held = new Set();
    const silent = net.createServer((socket) => { held.add(socket); socket.on('error', () => {}); });
    await new Promise((ok, fail) => { silent.on('error', fail); silent.listen(Number(new URL(origin).port), '127.0.0.1', ok); });
    try {
      await load(`${origin}/index.html`);
      await waitFor('the game on a network that never answers', () => true, 20000);
      const started = await evaluate('window.volleyStartedMs');
      console.log(`on a network that never answers the game started ${seconds(started)} s after the page began loading`);
      if (started > 3000) throw new Error(`on a network that never answers the game started only after ${seconds(started)} s`);
      st = await waitFor('the home on a network that never answers', (x) => x.home, 20000);
      if (storeOf(st) !== JSON.stringify(paid)) throw new Error(`on a silent network the player changed: ${storeOf(st)}`);
      await shot('13_silent_network_home');
    } finally {
      silent.close();
      for (const socket of held) socket.destroy();
    }
    await network.online();


    // ------------------------------------------------------------ the desktop's player at turn 100
    // Written into the page's store (IDBFS's IndexedDB) from the check's own page on the
    // game's origin, before the game loads.
    await loadBlank(origin);
    await evaluate(`(async () => {
      const name = '/home/web_user/.local/share/volley';
      const db = await new Promise((ok, fail) => {
        const open = indexedDB.open(name, 21);
        open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
        open.onsuccess = () => ok(open.result);
        open.onerror = () => fail(open.error);
      });
      const tx = db.transaction(['FILE_DATA'], 'readwrite');
      const files = tx.objectStore('FILE_DATA');
      files.clear();
      const bytes = Uint8Array.from(atob(${JSON.stringify(player)}), (c) => c.charCodeAt(0));
      files.put({ timestamp: new Date(), mode: 0o100600, contents: bytes }, name + '/player.db');
      await new Promise((ok, fail) => { tx.oncomplete = ok; tx.onerror = () => fail(tx.error); });
      db.close();
    })()`, true);
    await load(`${origin}/index.html`);
    st = await waitFor('the desktop player\'s home', (x) => x.home, 60000);
    if (st.store.NickName !== 'Desktop' || st.store.Coin !== 777 || st.store.Save_Turn !== 200)
      throw new Error(`the page did not read the desktop's player: ${storeOf(st)}`);
    st = await tapUntil('ClickPlay', 'the start panel', (x) => x.startPanel, 20000, ['textTurnScore']);
    if ((st.objects.textTurnScore?.text || '').replace(/<[^>]*>/g, '') !== 'TURN 100 SCORE 24000')
      throw new Error(`the start panel offers ${JSON.stringify(st.objects.textTurnScore)}, not turn 100`);
    await shot('13_start_panel');
    st = await tapUntil('Click_Replay', 'the resumed game', (x) => x.play && x.play.ready, 30000);
    if (st.play.turn !== 100 || st.play.balls !== 100)
      throw new Error(`the game resumed at turn ${st.play.turn} with ${st.play.balls} balls`);
    if (st.store.Save_Turn !== 100 || st.store.Gem !== 2) throw new Error(`the resume was not paid: ${storeOf(st)}`);
    await shot('14_turn_100');
    // Each gap between the browser's animation frames is one frame of the game; the
    // volley's own are those while balls fly.
    await evaluate(`window.frameTimes = []; window.flying = [];
      (function tick(t) { frameTimes.push(t); requestAnimationFrame(tick); })(performance.now())`);
    // From the first ball out to the last one back.
    let flightStart = 0, flightEnd = 0, peak = 0, work = null;
    const watch = async () => {
      flightStart = await evaluate('Module.ccall("volley_count_frames", null, [], []), performance.now()');
      work = (await waitFor('the volley\'s end', (x) => {
        peak = Math.max(peak, x.play ? x.play.flying : 0);
        return x.play && x.play.flying === 0;
      }, 180000)).work;
      flightEnd = await evaluate('performance.now()');
    };
    // On a phone's CPU: Chromium's 4× slowdown, as Lighthouse's mobile profile has it.
    await page('Emulation.setCPUThrottlingRate', { rate: 4 });
    try {
      st = await playTurn(20, watch);
    } finally {
      await page('Emulation.setCPUThrottlingRate', { rate: 1 });
    }
    if (st.play.turn !== 101) throw new Error(`turn 100 led to ${JSON.stringify(st.play)}`);
    const times = await evaluate(`JSON.stringify(frameTimes)`).then(JSON.parse);
    const gaps = [];
    for (let i = 1; i < times.length; ++i)
      if (times[i] >= flightStart && times[i] <= flightEnd) gaps.push(times[i] - times[i - 1]);
    if (gaps.length < 30) throw new Error(`only ${gaps.length} frames during the volley`);
    gaps.sort((a, b) => a - b);
    const pick = (q) => gaps[Math.min(gaps.length - 1, Math.floor(q * gaps.length))].toFixed(1);
    if (!peak) throw new Error('no ball was seen in the air');
    console.log(`frames of the 100-ball volley at turn 100 under a 4× slower CPU (${seconds(flightEnd - flightStart)} s, ` +
                `up to ${peak} balls in the air at once): ${gaps.length}, p50 ${pick(0.5)} ms, ` +
                `p99 ${pick(0.99)} ms, longest ${gaps[gaps.length - 1].toFixed(1)} ms, ` +
                `${gaps.filter((g) => g > 20).length} a display refresh late, ` +
                `${gaps.filter((g) => g > 33.5).length} over 33.5 ms; the game's own work in ${work.frames} frames: ` +
                `simulation p50 ${work.simP50.toFixed(1)} ms, p99 ${work.simP99.toFixed(1)} ms, drawing p50 ` +
                `${work.renderP50.toFixed(1)} ms, p99 ${work.renderP99.toFixed(1)} ms`);
    // Its memory grows as play needs from what the page starts with (WebPage.cmake).
    console.log(`the game's memory after the volley at turn 100: ${(await evaluate('wasmMemory.buffer.byteLength') / 1048576).toFixed(0)} MiB`);
    // The next volley in a picture (not the measured one: a picture holds a frame up).
    st = await playTurn(20, async () => { await sleep(2000); await shot('15_volley_100'); });
    if (st.play.turn !== 102) throw new Error(`turn 101 led to ${JSON.stringify(st.play)}`);

    // ------------------------------------------------------------ the canvas follows the page
    const fits = async (metrics, what) => {
      await screenAs(metrics);
      const w = Math.round(metrics.width * metrics.deviceScaleFactor);
      const h = Math.round(metrics.height * metrics.deviceScaleFactor);
      const got = await waitFor(`the display at ${w}x${h} (${what})`,
                                (x) => x.display[0] === w && x.display[1] === h, 10000);
      const sizes = '[canvas.width, canvas.height, innerWidth, innerHeight, devicePixelRatio].join(" ")';
      const canvas = await evaluate(sizes);
      if (canvas !== `${w} ${h} ${metrics.width} ${metrics.height} ${metrics.deviceScaleFactor}`)
        throw new Error(`the canvas and the page disagree (${what}): ${canvas}`);
      return got;
    };
    const turned = { ...phone, width: phone.height, height: phone.width,
                     screenOrientation: { type: 'landscapePrimary', angle: 90 } };
    await fits(turned, 'the phone turned');
    await shot('16_phone_turned');
    const desktop = { width: 1280, height: 720, deviceScaleFactor: 1, mobile: false };
    await fits(desktop, 'a desktop window');
    await shot('17_desktop_play');
    // Taps land where the frame is drawn: the pause button answers.
    await tapUntil('Click_Pause', 'the pause popup', (x) => shown(x, 'PopupPause/Close'), 10000, ['PopupPause/Close']);
    await shot('18_desktop_pause');
    await fits(phone, 'the phone upright again');

    // ------------------------------------------------------------ two tabs, one store
    // A second tab finds the store owned and starts nothing; its play-here has the first
    // tab write its last state and stop; the second plays on from there and keeps its
    // own; closed, it frees the store for the first tab's own play-here.
    const twoTabsFrom = Date.now();
    const folder = '/home/web_user/.local/share/volley';
    const exists = (file) => evaluate(`FS.analyzePath('${folder}/${file}').exists`);
    // The page's word on the store once it says `pattern`, with its button's middle.
    const tabsSay = async (what, pattern, limitMs) => {
      const due = Date.now() + limitMs;
      for (;;) {
        check();
        const said = await evaluate(`(() => {
          // Asked while the page is still being read in, it may not be there yet.
          const box = document.getElementById('tabs'), button = box && box.querySelector('button');
          if (!button) return null;
          const r = button.getBoundingClientRect();
          return box.hidden ? null : { text: box.textContent,
                                       button: button.hidden ? null : { x: r.x + r.width / 2, y: r.y + r.height / 2 } };
        })()`);
        if (said && pattern.test(said.text) && said.button) return said;
        if (Date.now() > due) throw new Error(`${what} did not come within ${limitMs / 1000} s: ${JSON.stringify(said)}`);
        await sleep(100);
      }
    };
    const first = tab, second = await openTab(true);
    tab = second;
    await screenAs(phone);
    await load(`${origin}/index.html`);
    const busy = await tabsSay('the word that the game is open in another tab', /open in another tab/, 30000);
    // Everything else has loaded: only the store holds the game back.
    for (let i = 0; (await evaluate("typeof runDependencies === 'number' ? runDependencies : -1")) !== 1; ++i) {
      if (i > 300) throw new Error(`the second tab still loads: ${await evaluate('runDependencies')} things to come`);
      await sleep(100);
    }
    if (await probe()) throw new Error('the second tab started the game on a store it does not own');
    await shot('19_other_tab');
    // The first tab writes as the play-here's ask comes in: that write is still to be
    // stored when the ask is heard.
    tab = first;
    const running = await probe();
    // An idle game runs a frame at least every 0.2 s: this long, the first tab is seen running.
    await sleep(600);
    await evaluate(`{ const heard = new BroadcastChannel('volley-store');
      heard.onmessage = () => { heard.close(); FS.writeFile('${folder}/handed-over', 'last'); }; }`);
    tab = second;
    await tapAt(busy.button);
    tab = first;
    const moved = await tabsSay('the first tab\'s word that the game moved', /moved to another tab/, 20000);
    const stopped = await probe();
    await sleep(500);
    if (stopped.frames <= running.frames || (await probe()).frames !== stopped.frames)
      throw new Error(`the first tab's frames: ${running.frames} before the play-here, ${stopped.frames} once it ` +
                      'moved and then on');
    await evaluate(`FS.writeFile('${folder}/too-late', 'x')`);
    await shot('20_moved_tab');
    tab = second;
    st = await waitFor('the second tab\'s home', (x) => x.home, 60000);
    if (storeOf(st) !== storeOf(stopped))
      throw new Error(`the second tab found ${storeOf(st)}, the first left ${storeOf(stopped)}`);
    if (!(await exists('handed-over'))) throw new Error('the first tab\'s last write did not reach the second');
    await shot('21_second_tab_home');
    // Its own progress (the saved game resumed for a gem) outlives a reload, and the
    // first tab's write after it stopped never reached the store.
    await tapUntil('ClickPlay', 'the start panel in the second tab', (x) => x.startPanel, 20000);
    st = await tapUntil('Click_Replay', 'the second tab\'s resumed game', (x) => x.play && x.play.ready, 30000);
    const own = storeOf(st);
    if (st.store.Gem !== stopped.store.Gem - 1) throw new Error(`the second tab's resume was not paid: ${own}`);
    await load(`${origin}/index.html`);
    st = await waitFor('the second tab\'s home after a reload', (x) => x.home, 60000);
    if (storeOf(st) !== own) throw new Error(`the second tab's reload lost its own: ${own} became ${storeOf(st)}`);
    if (await exists('too-late')) throw new Error('the first tab wrote to the store after it moved');
    await s.send('Target.closeTarget', { targetId: second.targetId });
    tab = first;
    const before = await evaluate('performance.timeOrigin');
    await tapAt(moved.button);
    loadedAt = Date.now();
    for (let i = 0; await evaluate('performance.timeOrigin').catch(() => before) === before; ++i) {
      if (i > 100) throw new Error('the first tab\'s play-here did not load the page again');
      await sleep(100);
    }
    st = await waitFor('the first tab\'s home once the second was closed', (x) => x.home, 60000);
    if (storeOf(st) !== own) throw new Error(`the first tab came back to ${storeOf(st)}, not ${own}`);
    console.log(`two tabs on one store: ${seconds(Date.now() - twoTabsFrom)} s`);

    // ------------------------------------------------------------ storage blocked
    // A page whose IndexedDB refuses to open (a locked-down or private window): it says
    // so once and plays on in memory.
    const lastWrite = Date.now();
    const blocked = await page('Page.addScriptToEvaluateOnNewDocument', { source: `
      Object.defineProperty(window, 'indexedDB', { configurable: true, value: { open() {
        throw new DOMException('The user denied permission to access the database.', 'SecurityError'); } } });` });
    const noticesBefore = log.filter((l) => /player data stays in memory/.test(l)).length;
    await load(`${origin}/index.html`);
    await waitShown('textNickInput', 60000);
    const notice = JSON.parse(await evaluate('JSON.stringify({ text: notice.textContent, shown: !notice.hidden })'));
    if (!notice.shown || !/keeps no data/.test(notice.text))
      throw new Error(`no word of the lost storage: ${JSON.stringify(notice)}`);
    await shot('22_storage_blocked');
    await enterName('memory');
    await tapUntil('ClickPlay', 'the play scene in memory', (x) => x.play && x.play.ready, 30000);
    st = await playTurn(25);
    if (st.play.turn !== 2) throw new Error(`the game in memory did not go on: ${JSON.stringify(st.play)}`);
    await shot('23_storage_blocked_turn_2');
    const notices = log.filter((l) => /player data stays in memory/.test(l)).length - noticesBefore;
    if (notices !== 1) throw new Error(`the lost storage was told ${notices} times, not once`);
    await page('Page.removeScriptToEvaluateOnNewDocument', { identifier: blocked.identifier });

    // ------------------------------------------------------------ a full store
    // Every write refused (a quota far below what is stored): the same word as above.
    // Chromium lets IndexedDB spend the space it last asked the quota for during 30 s
    // after asking (kBucketSpaceCacheTimeLimit), even across a reload: the quota is
    // only asked again once that has run out since this origin last wrote.
    await page('Storage.overrideQuotaForOrigin', { origin, quotaSize: 4096 });
    await sleep(Math.max(0, lastWrite + 31000 - Date.now()));
    try {
      await load(`${origin}/index.html`);
      await waitFor('the home on a full store', (x) => x.home, 60000);
      await tapUntil('ClickPlay', 'the start panel on a full store', (x) => x.startPanel || (x.play && x.play.ready),
                     20000);
      for (let i = 0; !/keeps no data/.test(await evaluate('notice.hidden ? "" : notice.textContent')); ++i) {
        if (i > 100) throw new Error('no word of the refused writes');
        await sleep(100);
      }
      await shot('24_store_full');
    } finally {
      await page('Storage.overrideQuotaForOrigin', { origin });
    }
    // At the home with nothing open the browser's back leaves the page, as an installed
    // app's back does (the page before is the last load's).
    await load(`${origin}/index.html`);
    await waitFor('the home', (x) => x.home && !x.startPanel, 60000);
    await sleep(500);
    const left = await evaluate('performance.timeOrigin');
    await evaluate('history.back()');
    for (let i = 0; await evaluate('performance.timeOrigin').catch(() => left) === left; ++i) {
      if (i > 100) throw new Error('the browser\'s back at the home did not leave the page');
      await sleep(100);
    }
  }
}

main().catch((e) => { console.error(`page_check: ${e.message}`); process.exit(1); });
