-- wrk script: each request submits the same battle's score with its replay for a fresh player,
-- so that every POST is played again by the board. REPLAY is the replay's file, SCORE and COMBO
-- what it ends with.
local replay = io.open(os.getenv("REPLAY")):read("*a")  -- wrk runs LuaJIT: Lua 5.1 formats
local score = tonumber(os.getenv("SCORE"))
local combo = tonumber(os.getenv("COMBO"))
local counter = 0
local thread_id = 0

local function quoted(text)
  return '"' .. text:gsub('[%c"\\]', function(c)
    if c == "\n" then return "\\n" end
    return string.format("\\u%04x", c:byte())
  end) .. '"'
end
local replay_json = quoted(replay)

setup = function(thread)
  thread:set("thread_id", thread_id)
  thread_id = thread_id + 1
end

request = function()
  counter = counter + 1
  local body = string.format('{"player":"replay-%d-%d","name":"bench","chara":0,"score":%d,"combo":%d,"replay":%s}',
    thread_id, counter, score, combo, replay_json)
  return wrk.format("POST", "/ranking", {["Content-Type"] = "application/json"}, body)
end
