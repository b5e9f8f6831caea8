REM Procedure 0101: power on the upstream telescope and the magnetometer
REM Each power command is confirmed by the housekeeping before the next one is sent; a unit
REM found on is first powered off, so that the procedure always starts from a known state.
savecmd
rem upstream telescope: interface bit 1, front-end power bit 1 of its digital status
if (interfaceactive & 2 == 2) /STEUPowerOff, wait until interfaceactive & 2 == 0
/STEUPowerOn
wait until interfaceactive & 2 == 2
wait until isteudig & 2 == 2
start steucheck
rem magnetometer: interface bit 0
if (interfaceactive & 1 == 1) /MAGPowerOff, wait until interfaceactive & 1 == 0
/MAGPowerOn
wait until interfaceactive & 1 == 1
let cold = 0
if (imagtemp < cold) /MAGHeaterOn, rem magnetometer heater on: the sensor is below 0 C
rem power-on complete
savecmd off
