@echo off
rem Creates the Windows scheduled task of the daily recording: three runs a day
rem on working days, as the SYSTEM account (no desktop: the program shows nothing
rem and never waits). Run once from an administrator's command prompt.
rem SYSTEM has no user's proxy settings: behind a proxy, write it in RK204MX.INI,
rem section [CotizacionAuto], as ProxyServicio=http://usuario:clave@proxy.empresa:3128
schtasks /Create /F /TN "CotizacionAuto" /RU SYSTEM /SC WEEKLY /D MON,TUE,WED,THU,FRI /ST 10:30 /RI 180 /DU 06:01 ^
  /TR "\"C:\Korvane\CotizacionAuto.exe\" \"@Server=sqlhost; @DbName=EMPRESA; @Usuario=EMPRESA; @Password=EMPRESA; @ParametroAdicional=AUTO;\""
