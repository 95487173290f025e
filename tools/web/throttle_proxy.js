// A slow network in front of a loopback server: every connection through it shares one
// link each way, at `bytesPerSecond` and half of `rttMs` late, as a phone's would.
// DevTools' own throttling does not slow a service worker's fetches; this slows all.
//   node tools/web/throttle_proxy.js TARGET_PORT LISTEN_PORT KB_PER_S RTT_MS
// The page check uses `throttle` for its slow first visit.
'use strict';
const net = require('net');

// 3G as the phone trials measured it: 180 KB/s down, 84 KB/s up, 562 ms round trips.
const profiles = { '3g': { down: 180000, up: 84000, rttMs: 562 } };

// One way of the link: chunks leave in order, each once the ones before it have.
function link(bytesPerSecond, delayMs) {
  let freeAt = 0;
  return (chunk, deliver) => {
    const start = Math.max(Date.now(), freeAt);
    freeAt = start + (chunk.length * 1000) / bytesPerSecond;
    setTimeout(deliver, freeAt + delayMs - Date.now());
  };
}

// Resolves to the listening proxy; `close()` ends it and its connections, `bytesDown`
// counts what came back through it.
function throttle(targetPort, { down, up, rttMs }, port = 0) {
  const downlink = link(down, rttMs / 2), uplink = link(up, rttMs / 2);
  const sockets = new Set();
  const server = net.createServer((client) => {
    const target = net.connect(targetPort, '127.0.0.1');
    for (const s of [client, target]) {
      sockets.add(s);
      s.on('close', () => sockets.delete(s));
      s.on('error', () => { client.destroy(); target.destroy(); });
    }
    // Pieces of at most 16 KB, so that connections share the link as they go.
    const pass = (from, to, way) => {
      from.on('data', (data) => {
        for (let at = 0; at < data.length; at += 16384)
          way(data.subarray(at, at + 16384), () => { if (!to.destroyed) to.write(data.subarray(at, at + 16384)); });
      });
      from.on('end', () => way(Buffer.alloc(0), () => to.end()));
    };
    pass(client, target, uplink);
    pass(target, client, (chunk, deliver) => { server.bytesDown += chunk.length; downlink(chunk, deliver); });
  });
  server.bytesDown = 0;
  const close = server.close.bind(server);
  server.close = () => { close(); for (const s of sockets) s.destroy(); };
  return new Promise((ok, fail) => {
    server.on('error', fail);
    server.listen(port, '127.0.0.1', () => ok(server));
  });
}
module.exports = { throttle, profiles };

if (require.main === module) {
  const [target, port, kb, rtt] = process.argv.slice(2).map(Number);
  if (!target || !port || !kb || !(rtt >= 0)) {
    console.error('usage: throttle_proxy.js TARGET_PORT LISTEN_PORT KB_PER_S RTT_MS');
    process.exit(2);
  }
  throttle(target, { down: kb * 1000, up: kb * 1000, rttMs: rtt }, port).then(() =>
    console.log(`127.0.0.1:${port} -> 127.0.0.1:${target} at ${kb} KB/s, ${rtt} ms`));
}
