-- wrk script: each request submits a score for a fresh player, so that every POST is a write.
-- PLAYER_PREFIX (default "bench") keeps two wrk runs at once from submitting the same players.
-- SCATTERED=1 scatters the ids over the ranking's pages as the players' random ids are (they begin
-- with eight scattered hexadecimal digits, and so land among stored random ids too); by default
-- each wrk thread counts its own players upwards.
local prefix = os.getenv("PLAYER_PREFIX") or "bench"
local scattered = os.getenv("SCATTERED") == "1"
local counter = 0
-- Counted in the main state, which runs setup. Each thread's state gets its number as the global
-- `thread_id` from thread:set; a local of that name here would shadow it, and every thread would
-- submit the same players (most requests then unchanged resubmissions, not writes).
local threads_set_up = 0

setup = function(thread)
  thread:set("thread_id", threads_set_up)
  threads_set_up = threads_set_up + 1
end

request = function()
  counter = counter + 1
  local player = string.format("%s-%d-%d", prefix, thread_id, counter)
  if scattered then
    -- a bijection of the counts below the prime
    player = string.format("%08x-%d-%s", (counter * 2654435761) % 4294967291, thread_id, prefix)
  end
  local body = string.format('{"player":"%s","name":"bench %d","chara":%d,"score":%d}',
    player, counter % 1000, counter % 2, (counter * 7919) % 100000)
  return wrk.format("POST", "/ranking", {["Content-Type"] = "application/json"}, body)
end
