-- wrk without keep-alive: every request on a connection of its own, closed after the
-- answer; done() reports the tail wrk's --latency leaves out.
wrk.headers["Connection"] = "close"

function done(summary, latency, requests)
  io.write(string.format("p50 %.2f ms  p99 %.2f ms  p99.9 %.2f ms  max %.2f ms  (errors: connect %d, read %d, timeout %d)\n",
    latency:percentile(50) / 1000, latency:percentile(99) / 1000, latency:percentile(99.9) / 1000,
    latency.max / 1000, summary.errors.connect, summary.errors.read, summary.errors.timeout))
end
