-- Runs in ardour7-lua (headless, Dummy backend). Makes a session, bounces a generated stereo
-- signal as the dry input, plays it through Quenby on further tracks and bounces each of them.
--
--   ardour7-lua bounce_through_quenby.lua SESSION_DIR FORMAT PLUGIN RATE SAMPLES [NAME=SETTINGS ...]
--
-- FORMAT is vst3 or lv2, PLUGIN the plug-in's name (VST3) or URI (LV2). Each NAME=SETTINGS adds
-- one track, bounced to NAME%L.wav and NAME%R.wav. SETTINGS ("-" for none) are comma-separated
-- LABEL:VALUE (set the parameter) and LABEL@SAMPLE:VALUE (an automation point, played back), for
-- VST3 parameters named as the host shows them, in normalised units. The dry signal is bounced to
-- dry%L.wav and dry%R.wav. Results are printed as "key value" lines.

local dir, format, plugin, rate, samples = arg[1], arg[2], arg[3], tonumber(arg[4]), tonumber(arg[5])
assert(dir and plugin and rate and samples, "usage: SESSION_DIR FORMAT PLUGIN RATE SAMPLES [NAME=SETTINGS ...]")

local types = { vst3 = ARDOUR.PluginType.VST3, lv2 = ARDOUR.PluginType.LV2 }
assert(types[format], "FORMAT must be vst3 or lv2")

assert(create_session(dir, "hosttest", rate), "could not create the session")

local function new_stereo_track(name)
	local tracks = Session:new_audio_track(2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
		ARDOUR.TrackMode.Normal, true)
	assert(tracks:size() == 1, "could not create a track")
	return tracks:front()
end

local function add(track, processor, index)
	assert(not processor:isnil(), "processor not found")
	assert(track:add_processor_by_index(processor, index, nil, true) == 0, "could not add a processor")
end

-- Adds the block probe at the end of the track's processors (before its fader) and lets the
-- track run in real time until its trim and fader, which ramp their gain up from 0 when a new
-- track first runs (for about 5300 samples), have settled at unity. Returns the probe.
local function probe_and_settle(track, index)
	local probe = ARDOUR.LuaAPI.new_luaproc(Session, "Block Probe")
	add(track, probe, index)
	local settled = 16 * Session:get_block_size()
	for _ = 1, 200 do
		if ARDOUR.LuaAPI.get_processor_param(probe, 1, true) >= settled then
			return probe
		end
		ARDOUR.LuaAPI.wait_for_process_callback(1, 1000)
	end
	error("the track does not run")
end

local function bounce(track, name)
	local region = track:bounce_range(0, samples, ARDOUR.InterThreadInfo(), track:main_outs(), false, name)
	assert(not region:isnil(), "bounce failed")
	assert(region:length():samples() == samples, "bounce has the wrong length")
	return region
end

-- The index of a VST3 parameter (an LV2's parameters are not among the host's).
local function parameter_index(processor, label)
	local plugin = processor:to_insert():plugin(0)
	for i = 0, plugin:parameter_count() - 1 do
		if plugin:parameter_label(i) == label then
			return i
		end
	end
	error("the host shows no parameter " .. label)
end

local function automate(processor, index, at, value)
	local _, list = ARDOUR.LuaAPI.plugin_automation(processor, index)
	assert(not list:isnil(), "no automation for parameter " .. index)
	list:add(Temporal.timepos_t(at), value, false, false)
	local control = processor:to_insert():to_automatable():automation_control(
		Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, index), false)
	control:set_automation_state(ARDOUR.AutoState.Play)
end

-- The dry signal: a sine plus noise that differs between the channels, so that a swap or a mix of
-- the channels shows.
local source = new_stereo_track("source")
local sine = ARDOUR.LuaAPI.new_luaproc(Session, "SinGen")
add(source, sine, 0)
ARDOUR.LuaAPI.set_processor_param(sine, 0, 440)
ARDOUR.LuaAPI.set_processor_param(sine, 1, -8)
add(source, ARDOUR.LuaAPI.new_luaproc(Session, "ACE Noise"), 1)
probe_and_settle(source, 2)
local dry = bounce(source, "dry")
-- A region fades in and out over 64 samples by default, which would change the input.
dry:to_audioregion():set_fade_in_active(false)
dry:to_audioregion():set_fade_out_active(false)

for n = 6, #arg do
	local name, settings = string.match(arg[n], "^([%w_]+)=(.*)$")
	assert(name, "bad track argument " .. arg[n])
	local track = new_stereo_track(name)
	local quenby = ARDOUR.LuaAPI.new_plugin(Session, plugin, types[format], "")
	add(track, quenby, 0)
	for item in string.gmatch(settings, "[^,]+") do
		if item ~= "-" then
			local label, at, value = string.match(item, "^(%w+)@?(%d*):([%d.]+)$")
			assert(label, "bad setting " .. item)
			local index = parameter_index(quenby, label)
			if at == "" then
				assert(ARDOUR.LuaAPI.set_processor_param(quenby, index, tonumber(value)), "could not set " .. label)
			else
				automate(quenby, index, tonumber(at), tonumber(value))
			end
		end
	end
	track:playlist():add_region(dry, Temporal.timepos_t(0), 1, false)
	-- The probe after the plug-in is run with the same blocks as the plug-in.
	local probe = probe_and_settle(track, 1)
	local before = ARDOUR.LuaAPI.get_processor_param(probe, 1, true)
	bounce(track, name)
	local after = ARDOUR.LuaAPI.get_processor_param(probe, 1, true)
	assert(after - before >= samples, "the plug-in did not run for the bounce")
	-- Running in real time, the track's blocks are the engine's; only the bounce's can be larger.
	print(name .. "-largest-block " .. math.floor(ARDOUR.LuaAPI.get_processor_param(probe, 0, true)))
	print(name .. "-samples-before " .. math.floor(before))
end

print("engine-block-size " .. Session:get_block_size())
close_session()
print("done")
