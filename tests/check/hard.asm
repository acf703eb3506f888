; Never cleared: in the first column a stone keeps the two BlockA apart for ever. Proving it
; takes about 80 million states, 2 GB and 25 s on one thread, so the tests cut it short.
Hard:
.db $31,$51,$20,$01
.db $01,$40,$45,$00
.db $01,$44,$10,$00
.db $21,$04,$32,$02
.db $01,$32,$42,$00
.db $01,$14,$20,$01
.db $31,$30,$00,$00
.db $01,$11,$10,$00
.db 99
.db "GKMW"