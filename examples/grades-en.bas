10 rem Ðb¬— ¬÷¸âÎa: ·¡Ÿq‰Á ¸ñ®Ÿi ·ª´á —w‹s‰Á Íw‹E·i …”a
20 cls
30 HakSaengSoo = 5
40 dim IhReum$(HakSaengSoo), JeomSoo(HakSaengSoo)
50 HapGye = 0: ChoiGo = 0
60 for Beon = 1 to HakSaengSoo
70   read IhReum$(Beon), JeomSoo(Beon)
80   HapGye = HapGye + JeomSoo(Beon)
90   if JeomSoo(Beon) > ChoiGo then ChoiGo = JeomSoo(Beon): IhlDeung$ = IhReum$(Beon)
100 next Beon
110 PyeongGyun = HapGye / HakSaengSoo
120 print "*** Ðb¬— ¬÷¸âÎa ***"
130 print "¸b¬÷·©: "; date$
140 print "----------------------------"
150 for Beon = 1 to HakSaengSoo
160   print IhReum$(Beon); tab(12); JeomSoo(Beon);
170   gosub 500
180 next Beon
190 print "----------------------------"
200 print "Íw‹E ¸ñ®:"; int(PyeongGyun * 10) / 10
210 print "·©—w·e "; IhlDeung$; "·³“¡”a."
220 input "Àx·i Ðb¬—· ·¡Ÿq"; ChatGi$
230 for Beon = 1 to HakSaengSoo
240   if IhReum$(Beon) = ChatGi$ then print ChatGi$; "· ¸ñ®“e"; JeomSoo(Beon); "¸ñ": goto 270
250 next Beon
260 print "‹aœå Ðb¬—·e ´ô¯s“¡”a."
270 end
490 ' ¸ñ®µA ˜aœa —w‹s·i ¦›·¥”a (90¸ñ ·¡¬w "®")
500 if JeomSoo(Beon) >= 90 then print "  ®": return
510 if JeomSoo(Beon) >= 80 then print "  ¶": return
520 if JeomSoo(Beon) >= 70 then print "  £¡" else print "  ´·"
530 return
900 rem Ðb¬— ”a¬õ ¡w· ·¡Ÿq‰Á ¸ñ®
910 data "‹±Àé®", 85, "·¡µwÓ", 92
920 data "¤b£¥®", 78, "ÂA»¡Ñ", 66
930 data "¸÷Ða“i", 99
