REM Procedure 0102: check the upstream telescope once it is powered
wait until isteu12v > 11
let supply = ISTEU12V
/STEUTestPulser
rem upstream telescope checked
