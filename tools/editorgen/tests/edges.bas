10 REM 인쇄 in a comment is no keyword: PRINT "x"
20 인쇄 "인쇄 PRINT": 인쇄기록 = 1: 만약끝
30 IF A THEN 20 ELSE ?A: ??: PRINT?
40 1PRINT 1.5E3 PRINT#1 $PRINT REMARK A1PRINT Print pRiNt
50 X = 1 ' PRINT in a comment
60 주의 주의 PRINT
70 이름$ = 글$(65): A$ = INKEY$: 로그10(2)
80 PRINT "two"; "strings" ' and 'more
90 만약끝만약 인쇄A 인쇄: 인쇄
100 끝
PRINT after the end mark
