10 º· Ðb¬— ¬÷¸âÎa: ·¡Ÿq‰Á ¸ñ®Ÿi ·ª´á —w‹s‰Á Íw‹E·i …”a
20 Œu·¡
30 HakSaengSoo = 5
40 ¤µi IhReum$(HakSaengSoo), JeomSoo(HakSaengSoo)
50 HapGye = 0: ChoiGo = 0
60 ¤e¥¢ Beon = 1 ¦Èá HakSaengSoo
70   ·ª‹¡ IhReum$(Beon), JeomSoo(Beon)
80   HapGye = HapGye + JeomSoo(Beon)
90    e´¢ JeomSoo(Beon) > ChoiGo ‹aœá¡e ChoiGo = JeomSoo(Beon): IhlDeung$ = IhReum$(Beon)
100 ”a·q Beon
110 PyeongGyun = HapGye / HakSaengSoo
120 ·¥­á "*** Ðb¬— ¬÷¸âÎa ***"
130 ·¥­á "¸b¬÷·©: "; i¼a$
140 ·¥­á "----------------------------"
150 ¤e¥¢ Beon = 1 ¦Èá HakSaengSoo
160   ·¥­á IhReum$(Beon); È“(12); JeomSoo(Beon);
170   ˆv”aµ¡‹¡ 500
180 ”a·q Beon
190 ·¥­á "----------------------------"
200 ·¥­á "Íw‹E ¸ñ®:"; ¸÷®(PyeongGyun * 10) / 10
210 ·¥­á "·©—w·e "; IhlDeung$; "·³“¡”a."
220 ·³b "Àx·i Ðb¬—· ·¡Ÿq"; ChatGi$
230 ¤e¥¢ Beon = 1 ¦Èá HakSaengSoo
240    e´¢ IhReum$(Beon) = ChatGi$ ‹aœá¡e ·¥­á ChatGi$; "· ¸ñ®“e"; JeomSoo(Beon); "¸ñ": ˆa‹¡ 270
250 ”a·q Beon
260 ·¥­á "‹aœå Ðb¬—·e ´ô¯s“¡”a."
270 {
490 ' ¸ñ®µA ˜aœa —w‹s·i ¦›·¥”a (90¸ñ ·¡¬w "®")
500  e´¢ JeomSoo(Beon) >= 90 ‹aœá¡e ·¥­á "  ®": •©´aˆa‹¡
510  e´¢ JeomSoo(Beon) >= 80 ‹aœá¡e ·¥­á "  ¶": •©´aˆa‹¡
520  e´¢ JeomSoo(Beon) >= 70 ‹aœá¡e ·¥­á "  £¡" ´a“¡¡e ·¥­á "  ´·"
530 •©´aˆa‹¡
900 º· Ðb¬— ”a¬õ ¡w· ·¡Ÿq‰Á ¸ñ®
910 ¸aža "‹±Àé®", 85, "·¡µwÓ", 92
920 ¸aža "¤b£¥®", 78, "ÂA»¡Ñ", 66
930 ¸aža "¸÷Ða“i", 99
