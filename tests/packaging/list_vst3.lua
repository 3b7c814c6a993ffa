-- Runs in ardour7-lua: lists the VST3 plug-ins that Ardour's own search of its VST3 folders finds,
-- one per line, "vst3 NAME | MAKER | MODULE". The plug-in list needs a session: one is made in
-- SESSION_DIR, which must not exist yet.
--
--   ardour7-lua list_vst3.lua SESSION_DIR
assert(arg[1], "usage: list_vst3.lua SESSION_DIR")
assert(create_session(arg[1], "listing", 48000), "could not create the session")
for plugin in ARDOUR.LuaAPI.list_plugins():iter() do
    if plugin.type == ARDOUR.PluginType.VST3 then
        print("vst3 " .. plugin.name .. " | " .. plugin.creator .. " | " .. plugin.path)
    end
end
close_session()
print("done")
