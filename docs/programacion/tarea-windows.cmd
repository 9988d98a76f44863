@echo off
rem Creates the Windows scheduled task of the daily recording: three runs a day
rem on working days, as the SYSTEM account (no desktop: the program shows nothing
rem and never waits). Run once from an administrator's command prompt, after
rem putting the launch line in C:\Korvane\cotizacion-auto-tarea.cmd (see that
rem file). The task runs that script, so the password is in no task definition
rem and no process list; only SYSTEM and the administrators may read it.
rem SYSTEM has no user's proxy settings: behind a proxy, write it in RK204MX.INI,
rem section [CotizacionAuto], as ProxyServicio=http://usuario:clave@proxy.empresa:3128
icacls "C:\Korvane\cotizacion-auto-tarea.cmd" /inheritance:r /grant:r SYSTEM:F Administrators:F
schtasks /Create /F /TN "CotizacionAuto" /RU SYSTEM /SC WEEKLY /D MON,TUE,WED,THU,FRI /ST 10:30 /RI 180 /DU 06:01 ^
  /TR "\"C:\Korvane\cotizacion-auto-tarea.cmd\""
