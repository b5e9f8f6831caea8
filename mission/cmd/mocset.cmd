REM MOC set-up 0001: what the console asks of the operations centre after every telemetry connection
REM The console starts this script itself ("START MOCSET"); set MOC sends the rest of its line
REM on the telemetry link, in upper case.
set MOC STREAM VANTOR REALTIME
set MOC FRAMES ALL
rem MOC set-up sent
