REM Procedure 0201: record the magnetometer power-on sequence for stored sequence 13
REM Nothing is sent: the commands between startsequence and endsequence become the load script
REM cmd/magseq13.cmd, which loads the sequence into EEPROM bank 0 when it is started.
startsequence EEPROM0 13 magseq13
/MAGPowerOn
/MAGHeaterOn
/MAGRange 2
endsequence
rem cmd/magseq13.cmd written; start magseq13 loads it
