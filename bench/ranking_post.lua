-- wrk script: each request submits a score for a fresh player, so that every POST is a write.
local counter = 0
local thread_id = 0

setup = function(thread)
  thread:set("thread_id", thread_id)
  thread_id = thread_id + 1
end

request = function()
  counter = counter + 1
  local body = string.format('{"player":"bench-%d-%d","name":"bench %d","chara":%d,"score":%d}',
    thread_id, counter, counter % 1000, counter % 2, (counter * 7919) % 100000)
  return wrk.format("POST", "/ranking", {["Content-Type"] = "application/json"}, body)
end
