-- wrk script: each request submits a score for a fresh player, so that every POST is a write.
-- PLAYER_PREFIX (default "bench") keeps two wrk runs at once from submitting the same players.
-- SCATTERED=1 scatters the ids over the ranking's pages as the players' random ids are; by default
-- each wrk thread counts its own players upwards.
local prefix = os.getenv("PLAYER_PREFIX") or "bench"
local scattered = os.getenv("SCATTERED") == "1"
local counter = 0
local thread_id = 0

setup = function(thread)
  thread:set("thread_id", thread_id)
  thread_id = thread_id + 1
end

request = function()
  counter = counter + 1
  local id = counter
  if scattered then
    id = (counter * 2654435761) % 4294967291  -- a bijection of the counts below the prime
  end
  local body = string.format('{"player":"%s-%d-%d","name":"bench %d","chara":%d,"score":%d}',
    prefix, thread_id, id, counter % 1000, counter % 2, (counter * 7919) % 100000)
  return wrk.format("POST", "/ranking", {["Content-Type"] = "application/json"}, body)
end
