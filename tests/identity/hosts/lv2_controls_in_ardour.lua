-- Runs in ardour7-lua (headless, Dummy backend). Adds the LV2 to a track and reports what Ardour's
-- generic controls make of its parameters, sets them and saves the session; or reopens the session
-- and saves it again.
--
--   ardour7-lua lv2_controls_in_ardour.lua SESSION_DIR URI RATE_ID ON_ID create RATE ON
--   ardour7-lua lv2_controls_in_ardour.lua SESSION_DIR URI RATE_ID ON_ID reopen
--
-- Results are printed as "key value" lines; the plug-in's saved state is left in SESSION_DIR. (A
-- session reopened in the process that closed another does not close again here: Ardour's process
-- graph waits for itself. Each step is a process of its own.)

local dir, uri, rate_id, on_id, step = arg[1], arg[2], arg[3], arg[4], arg[5]
local rate, on = tonumber(arg[6]), tonumber(arg[7])
assert(dir and uri and rate_id and on_id and (step == "reopen" or (step == "create" and rate and on)),
	"usage: SESSION_DIR URI RATE_ID ON_ID create RATE ON | SESSION_DIR URI RATE_ID ON_ID reopen")
local name = "controls"

-- The plug-in's parameters are Ardour's property controls, named after the parameter's URI.
local function controls_of(processor)
	local automatable = processor:to_insert():to_automatable()
	local found = {}
	for param in automatable:all_automatable_params():iter() do
		local control = automatable:automation_control(param, false)
		local id = string.match(control:name(), "^property%-" .. uri:gsub("%p", "%%%0") .. ":(%w+)$")
		if id then
			found[id] = control
		end
	end
	assert(found[rate_id] and found[on_id], "Ardour shows no property control for " .. rate_id .. " and " .. on_id)
	return found
end

-- Ardour hands a property's new value to the plug-in at its next process cycle.
local function let_it_run()
	ARDOUR.LuaAPI.wait_for_process_callback(4, 1000)
end

if step == "reopen" then
	assert(load_session(dir, name), "could not reopen the session")
	let_it_run()
	local reopened = Session:route_by_name("fx"):nth_plugin(0)
	assert(not reopened:isnil(), "the reopened session has no plug-in")
	controls_of(reopened)
	-- Ardour writes the plug-in's state anew only when it differs from the one it loaded.
	assert(Session:save_state("", false, false, false, false, false) == 0, "could not save the reopened session")
	close_session()
	print("done")
	return
end

assert(create_session(dir, name, 48000), "could not create the session")
local tracks = Session:new_audio_track(2, 2, nil, 1, "fx", ARDOUR.PresentationInfo.max_order,
	ARDOUR.TrackMode.Normal, true)
assert(tracks:size() == 1, "could not create a track")
local plugin = ARDOUR.LuaAPI.new_plugin(Session, uri, ARDOUR.PluginType.LV2, "")
assert(not plugin:isnil(), "Ardour does not find " .. uri)
assert(tracks:front():add_processor_by_index(plugin, 0, nil, true) == 0, "could not add the plug-in")
let_it_run()

local controls = controls_of(plugin)
for _, id in ipairs({ rate_id, on_id }) do
	local control = controls[id]
	local desc = control:desc()
	print(string.format("%s-range %g %g", id, desc.lower, desc.upper))
	print(string.format("%s-default %g", id, desc.normal))
	print(string.format("%s-switch %s", id, tostring(desc.toggled)))
	print(string.format("%s-interpolation %d", id, control:alist():interpolation()))
end

-- Automation drawn on the switch: on at the start, off at 8 s, on again at 12 s. Interpolated, the
-- plug-in would switch off at 4 s and on again at 10 s.
local list = controls[on_id]:alist()
for _, point in ipairs({ { 0, 1 }, { 8, 0 }, { 12, 1 } }) do
	list:add(Temporal.timepos_t(point[1] * 48000), point[2], false, false)
end
for _, seconds in ipairs({ 4, 7.9, 8.1, 10, 11.9, 12.1 }) do
	print(string.format("%s-automation-at-%g %g", on_id, seconds,
		list:eval(Temporal.timepos_t(math.floor(seconds * 48000)))))
end
list:clear_list()

controls[rate_id]:set_value(rate, PBD.GroupControlDisposition.NoGroup)
controls[on_id]:set_value(on, PBD.GroupControlDisposition.NoGroup)
let_it_run()
assert(Session:save_state("", false, false, false, false, false) == 0, "could not save the session")
close_session()
print("done")
