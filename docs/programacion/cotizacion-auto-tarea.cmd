@echo off
rem Run by the scheduled task of tarea-windows.cmd. It holds a password: keep it
rem readable by SYSTEM and the administrators only (tarea-windows.cmd sets that).
rem The program reads the launch line from COTIZACION_LINEALANZAMIENTO when it gets
rem no argument.
set "COTIZACION_LINEALANZAMIENTO=@Server=sqlhost; @DbName=EMPRESA; @Usuario=EMPRESA; @Password=EMPRESA; @ParametroAdicional=AUTO;"
"C:\Korvane\cotizacion-auto.exe"
