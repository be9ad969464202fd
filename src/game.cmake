# Game code: one static library per folder of src/ outside platform/.
leaprun_optional_module(leaprun_host host DEPS leaprun_core leaprun_bridge)
