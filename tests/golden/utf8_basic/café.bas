10 REM café — naïve 中文
20 PRINT "éééééééééééééééééééééééééééééééééééééééééééééééééééééééééééé"
30 A$ = "x中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中"
    Y = "éééééééééééééééééééééééééééééééééééééééééééééééééééééééééééé"
60	REM 中
