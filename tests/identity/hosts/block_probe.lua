ardour {
	["type"]    = "dsp",
	name        = "Block Probe",
	category    = "Utility",
	license     = "MIT",
	author      = "Tarnwick Sound",
	description = [[Passes audio through untouched and reports the blocks it is run with]]
}

-- Installed into the scratch configuration of the host tests: placed after the plug-in, it sees
-- the block sizes that the host runs the plug-in with.

function dsp_ioconfig ()
	return { { audio_in = -1, audio_out = -1 } }
end

function dsp_params ()
	return {
		{ ["type"] = "output", name = "Largest block", min = 0, max = 1e9 },
		{ ["type"] = "output", name = "Samples run", min = 0, max = 1e12 },
	}
end

local largest, total = 0, 0

function dsp_configure (ins, outs)
	n_out = outs
end

function dsp_runmap (bufs, in_map, out_map, n_samples, offset)
	ARDOUR.DSP.process_map (bufs, n_out, in_map, out_map, n_samples, offset)
	largest = math.max (largest, n_samples)
	total = total + n_samples
	local ctrl = CtrlPorts:array ()
	ctrl[1] = largest
	ctrl[2] = total
end
