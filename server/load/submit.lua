-- wrk script for score submissions, one registered player after another:
--   wrk -t2 -c64 -d10s -s server/load/submit.lua http://127.0.0.1:PORT/v1/scores -- PLAYERS ACKED LEVEL THREADS
-- PLAYERS: "id secret" lines (volley-rank-load --register). ACKED: written at the end,
-- "id score" for the highest score acknowledged (200) per player, for
-- volley-rank-load --verify. LEVEL: a file with the first level to use, rewritten with
-- the next, so every run's scores beat the last run's and each submission is a write.
-- THREADS: wrk's -t, so each thread takes its own share of the players.
--
-- A player's scores go level * SLOTS + slot, one level up each time. wrk does not say
-- which connection an answer is for, so the score does: it is unique among a thread's
-- requests in flight, and the 200's body names the best, the score just sent (or a later
-- one of the same player's that overtook it). Each player's score climbs SLOTS a
-- submission, and a score past the turn bound is refused: give it many players (tens of
-- thousands for a few runs of 10 s).
local SLOTS = 1024

local threads = {}
function setup(thread)
    table.insert(threads, thread)
    thread:set("index", #threads)
end

local function readLevel(path)
    local f = io.open(path, "r")
    if not f then return 1 end
    local level = tonumber(f:read("*l")) or 1
    f:close()
    return level
end

function init(args)
    files, acked, unmatched = args, {}, 0
    ids, secrets, levels, inflight = {}, {}, {}, {}
    local count, n = tonumber(args[4]), 0
    for line in io.lines(args[1]) do
        local id, secret = line:match("^(%S+) (%S+)$")
        if id and n % count == index - 1 then
            table.insert(ids, id)
            table.insert(secrets, secret)
        end
        n = n + 1
    end
    first = readLevel(args[3])
    for i = 1, #ids do levels[i] = first end
    top, cursor = first, 0
end

function request()
    cursor = cursor % #ids + 1
    local i = cursor
    -- A score still in flight (or lost with its answer) is skipped: the next level is free.
    local score
    repeat
        score = levels[i] * SLOTS + (i - 1) % SLOTS
        levels[i] = levels[i] + 1
    until inflight[score] == nil
    if levels[i] > top then top = levels[i] end
    inflight[score] = i
    local turn = math.max(1, math.ceil(score / 2000) - 10)
    return wrk.format("POST", nil, {["Authorization"] = "Bearer " .. secrets[i], ["Content-Type"] = "application/json"},
                      '{"score":' .. score .. ',"turn":' .. turn .. '}')
end

function response(status, headers, body)
    if status ~= 200 then return end
    local score = tonumber(body:match('"score":(%d+)'))
    local i = score and inflight[score]
    if not i then
        unmatched = unmatched + 1
        return
    end
    inflight[score] = nil
    local id = ids[i]
    if (acked[id] or 0) < score then acked[id] = score end
end

function done(summary, latency, requests)
    local files = threads[1]:get("files")
    local out = io.open(files[2], "w")
    local players, unknown, level = 0, 0, 1
    for _, t in ipairs(threads) do
        for id, score in pairs(t:get("acked")) do
            out:write(id, " ", score, "\n")
            players = players + 1
        end
        unknown = unknown + t:get("unmatched")
        level = math.max(level, t:get("top"))
    end
    out:close()
    local f = io.open(files[3], "w")
    f:write(level, "\n")
    f:close()
    io.write(string.format("acknowledged bests of %d players written to %s (%d answers matched no request)\n",
                           players, files[2], unknown))
end
