-- wrk script: each request submits a score for a fresh player, so that every POST is a write.
-- PLAYER_PREFIX (default "bench") keeps two wrk runs at once from submitting the same players.
local prefix = os.getenv("PLAYER_PREFIX") or "bench"
local counter = 0
local thread_id = 0

setup = function(thread)
  thread:set("thread_id", thread_id)
  thread_id = thread_id + 1
end

request = function()
  counter = counter + 1
  local body = string.format('{"player":"%s-%d-%d","name":"bench %d","chara":%d,"score":%d}',
    prefix, thread_id, counter, counter % 1000, counter % 2, (counter * 7919) % 100000)
  return wrk.format("POST", "/ranking", {["Content-Type"] = "application/json"}, body)
end
