# Shared by scripts/rank-server, scripts/rank-cluster and scripts/rank-load: a Redis of
# our own on 127.0.0.1 with its data directory and append-only file, or the replicated
# set. Sourced, not run.

rank_build_dir() { echo "${BUILD_DIR:-build}"; }

# Builds the service and the load client if needed.
rank_build() {
    local dir; dir=$(rank_build_dir)
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    cmake --build "$dir" --target volley-rank volley-rank-load -j 2 >/dev/null
}

# rank_redis_start DIR PORT [FSYNC [ARG...]]: starts redis-server in the background (pid
# in $RANK_REDIS_PID) and waits until it answers. FSYNC is always (the default) or
# everysec; the ARGs go to redis-server (--replicaof 127.0.0.1 PORT).
rank_redis_start() {
    local dir=$1 port=$2 fsync=${3:-always}
    shift $(($# < 3 ? $# : 3))
    mkdir -p "$dir"
    redis-server --bind 127.0.0.1 --port "$port" --dir "$dir" --save "" \
        --appendonly yes --appendfsync "$fsync" --daemonize no --logfile "$dir/redis.log" "$@" &
    RANK_REDIS_PID=$!
    rank_redis_wait "$port" "$RANK_REDIS_PID" "$dir/redis.log"
}

# rank_redis_wait PORT PID LOG: until the Redis (or Sentinel) there answers.
rank_redis_wait() {
    for _ in $(seq 1 200); do
        if redis-cli -h 127.0.0.1 -p "$1" ping 2>/dev/null | grep -q PONG; then return 0; fi
        if ! kill -0 "$2" 2>/dev/null; then break; fi
        sleep 0.05
    done
    echo "redis on port $1 did not start; see $3" >&2
    return 1
}

# The replicated set: a primary and two replicas, three Sentinels, N volley-rank
# instances and nginx in front of them, each in a folder of its own under
# $RANK_CLUSTER_DIR, all on 127.0.0.1. Ports from BASE: Redis BASE..BASE+2, Sentinels
# BASE+10..12, instances BASE+20.., the balancer BASE+30. Pids in RANK_CLUSTER_PIDS.
declare -gA RANK_CLUSTER_PIDS=()
RANK_PRIMARY_NAME=volley

# rank_sentinel_start DIR PORT PRIMARY_PORT
rank_sentinel_start() {
    local dir=$1 port=$2 primary=$3
    mkdir -p "$dir"
    # A Sentinel rewrites its file with what it learns (the primary now, the others), so
    # a set started again goes on from there. 1 s silent is down for one; two must agree.
    [ -f "$dir/sentinel.conf" ] || printf '%s\n' \
        "sentinel monitor $RANK_PRIMARY_NAME 127.0.0.1 $primary 2" \
        "sentinel down-after-milliseconds $RANK_PRIMARY_NAME 1000" \
        "sentinel failover-timeout $RANK_PRIMARY_NAME 10000" \
        "sentinel parallel-syncs $RANK_PRIMARY_NAME 1" >"$dir/sentinel.conf"
    redis-sentinel "$dir/sentinel.conf" --bind 127.0.0.1 --port "$port" --dir "$dir" \
        --daemonize no --logfile "$dir/sentinel.log" &
    RANK_REDIS_PID=$!
    rank_redis_wait "$port" "$RANK_REDIS_PID" "$dir/sentinel.log"
}

rank_cluster_sentinels() { echo "127.0.0.1:$(($1 + 10)),127.0.0.1:$(($1 + 11)),127.0.0.1:$(($1 + 12))"; }

# rank_cluster_primary BASE: the primary's port as the first Sentinel that answers has it.
rank_cluster_primary() {
    local s
    for s in 10 11 12; do
        redis-cli -p $(($1 + s)) sentinel get-master-addr-by-name "$RANK_PRIMARY_NAME" 2>/dev/null | sed -n 2p |
            grep -E '^[0-9]+$' && return 0
    done
    return 1
}

# rank_cluster_redis BASE I: starts Redis I, a replica of the primary unless it is the
# primary (the first start: I = 0; after that, whichever the Sentinels name).
rank_cluster_redis() {
    local base=$1 i=$2 primary=$1 args=(--repl-diskless-sync-delay 0)
    [ ${#RANK_CLUSTER_PIDS[@]} -eq 0 ] || primary=$(rank_cluster_primary "$base" || echo "$base")
    [ "$primary" = $((base + i)) ] || args+=(--replicaof 127.0.0.1 "$primary")
    rank_redis_start "$RANK_CLUSTER_DIR/redis-$i" $((base + i)) always "${args[@]}"
    RANK_CLUSTER_PIDS[redis-$i]=$RANK_REDIS_PID
}

# rank_cluster_service BASE I [BIN [FLAG...]]: starts instance I and waits until it is ready.
rank_cluster_service() {
    local base=$1 i=$2 bin=${3:-$(rank_build_dir)/volley-rank} dir=$RANK_CLUSTER_DIR/service-$2
    shift $(($# < 3 ? $# : 3))
    mkdir -p "$dir"
    "$bin" --host 127.0.0.1 --port $((base + 20 + i)) --redis-sentinels "$(rank_cluster_sentinels "$base")" \
        --redis-replicas 1 --trusted-proxy 127.0.0.1 "$@" >>"$dir/service.log" 2>&1 &
    RANK_CLUSTER_PIDS[service-$i]=$!
    for _ in $(seq 1 200); do
        curl -sf "http://127.0.0.1:$((base + 20 + i))/readyz" >/dev/null 2>&1 && return 0
        kill -0 "${RANK_CLUSTER_PIDS[service-$i]}" 2>/dev/null || break
        sleep 0.05
    done
    echo "volley-rank instance $i did not become ready; see $dir/service.log" >&2
    return 1
}

# rank_cluster_balancer BASE N: nginx in front of the N instances.
rank_cluster_balancer() {
    local base=$1 n=$2 dir=$RANK_CLUSTER_DIR/nginx i servers=
    mkdir -p "$dir/tmp"
    for ((i = 0; i < n; ++i)); do
        servers+="    server 127.0.0.1:$((base + 20 + i)) max_fails=1 fail_timeout=2s;"$'\n'
    done
    # A request an instance could not take (stopped, not answering) goes to the next:
    # every change the service makes gives the same outcome twice, so a POST may too.
    # Two workers held reads at 88,000 a second, below one instance alone; four 212,000.
    cat >"$dir/nginx.conf" <<EOF
daemon off;
worker_processes 4;
pid $dir/nginx.pid;
error_log $dir/error.log warn;
events { worker_connections 8192; }
http {
  access_log off;
  client_body_temp_path $dir/tmp/body;
  proxy_temp_path $dir/tmp/proxy;
  fastcgi_temp_path $dir/tmp/fastcgi;
  uwsgi_temp_path $dir/tmp/uwsgi;
  scgi_temp_path $dir/tmp/scgi;
  upstream volley_rank {
$servers    keepalive 256;
  }
  server {
    listen 127.0.0.1:$((base + 30));
    location / {
      proxy_pass http://volley_rank;
      proxy_http_version 1.1;
      proxy_set_header Connection "";
      proxy_set_header X-Real-IP \$remote_addr;
      proxy_next_upstream error timeout non_idempotent;
      proxy_connect_timeout 1s;
      proxy_read_timeout 10s;
    }
  }
}
EOF
    nginx -e "$dir/error.log" -p "$dir" -c "$dir/nginx.conf" &
    RANK_CLUSTER_PIDS[balancer]=$!
    for _ in $(seq 1 100); do
        curl -sf "http://127.0.0.1:$((base + 30))/healthz" >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    echo "nginx did not start; see $dir/error.log" >&2
    return 1
}

# rank_cluster_start DIR BASE N [BIN [FLAG...]]: the whole set, Redis first.
rank_cluster_start() {
    local base=$2 n=$3 i
    RANK_CLUSTER_DIR=$1
    shift 3
    for i in 0 1 2; do rank_cluster_redis "$base" "$i"; done
    for i in 0 1 2; do
        rank_sentinel_start "$RANK_CLUSTER_DIR/sentinel-$i" $((base + 10 + i)) "$base"
        RANK_CLUSTER_PIDS[sentinel-$i]=$RANK_REDIS_PID
    done
    for ((i = 0; i < n; ++i)); do rank_cluster_service "$base" "$i" "$@"; done
    rank_cluster_balancer "$base" "$n"
}

# Ends every process of the set (SIGCONT first: a frozen one cannot take SIGTERM).
rank_cluster_stop() {
    local name pid
    for name in "${!RANK_CLUSTER_PIDS[@]}"; do
        pid=${RANK_CLUSTER_PIDS[$name]}
        kill -CONT "$pid" 2>/dev/null || true
        kill -TERM "$pid" 2>/dev/null || true
    done
    for name in "${!RANK_CLUSTER_PIDS[@]}"; do wait "${RANK_CLUSTER_PIDS[$name]}" 2>/dev/null || true; done
    RANK_CLUSTER_PIDS=()
}
