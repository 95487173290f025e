# Shared by scripts/rank-server and scripts/rank-load: a Redis of our own on 127.0.0.1
# with its data directory and append-only file. Sourced, not run.

rank_build_dir() { echo "${BUILD_DIR:-build}"; }

# Builds the service and the load client if needed.
rank_build() {
    local dir; dir=$(rank_build_dir)
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    cmake --build "$dir" --target volley-rank volley-rank-load -j 2 >/dev/null
}

# rank_redis_start DIR PORT [FSYNC]: starts redis-server in the background (pid in
# $RANK_REDIS_PID) and waits until it answers. FSYNC is always (the default) or everysec.
rank_redis_start() {
    local dir=$1 port=$2 fsync=${3:-always}
    mkdir -p "$dir"
    redis-server --bind 127.0.0.1 --port "$port" --dir "$dir" --save "" \
        --appendonly yes --appendfsync "$fsync" --daemonize no --logfile "$dir/redis.log" &
    RANK_REDIS_PID=$!
    for _ in $(seq 1 200); do
        if redis-cli -h 127.0.0.1 -p "$port" ping 2>/dev/null | grep -q PONG; then return 0; fi
        if ! kill -0 "$RANK_REDIS_PID" 2>/dev/null; then break; fi
        sleep 0.05
    done
    echo "redis-server did not start; see $dir/redis.log" >&2
    return 1
}
