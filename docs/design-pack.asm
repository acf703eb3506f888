; 3 moves, the only shortest solution: R U R
Rise_01:
.db $11,$40,$10,$30
.db $11,$00,$00,$02
.db $00,$00,$00,$31
.db $10,$40,$10,$10
.db $10,$10,$04,$00
.db $03,$40,$00,$05
.db $00,$00,$01,$00
.db $02,$50,$00,$00
.db 4
.db "GKMW"
; 5 moves, 2 shortest solutions: U D R D L
Rise_02:
.db $01,$00,$10,$11
.db $00,$01,$03,$00
.db $00,$00,$00,$10
.db $05,$05,$03,$40
.db $10,$04,$30,$00
.db $22,$10,$01,$00
.db $10,$40,$00,$10
.db $04,$01,$00,$00
.db 7
.db "GKMW"
; 8 moves, 4 shortest solutions: R D R U R D L U
Rise_03:
.db $30,$02,$30,$00
.db $00,$01,$00,$40
.db $05,$00,$00,$00
.db $14,$00,$11,$04
.db $00,$01,$23,$01
.db $00,$01,$00,$05
.db $40,$01,$00,$00
.db $11,$10,$10,$00
.db 8
.db "GKMW"
; 7 moves, 2 shortest solutions: R D L U R U L
Rise_04:
.db $11,$00,$05,$00
.db $01,$10,$01,$00
.db $20,$00,$03,$10
.db $00,$00,$30,$00
.db $30,$01,$10,$40
.db $04,$00,$00,$10
.db $10,$01,$04,$00
.db $00,$05,$40,$12
.db 8
.db "GKMW"
; 12 moves, 2 shortest solutions: L D L U L D R U R D U L
Rise_05:
.db $01,$00,$04,$20
.db $14,$50,$10,$04
.db $10,$00,$01,$00
.db $13,$10,$10,$00
.db $00,$01,$20,$03
.db $00,$50,$00,$00
.db $31,$00,$04,$00
.db $01,$00,$00,$10
.db 14
.db "GKMW"
; 15 moves, 2 shortest solutions: L D L D R U R D L U L D R D L
Rise_06:
.db $00,$10,$03,$00
.db $40,$01,$15,$10
.db $00,$01,$03,$00
.db $02,$20,$01,$10
.db $01,$10,$05,$01
.db $00,$04,$00,$00
.db $00,$00,$34,$10
.db $00,$00,$01,$04
.db 15
.db "GKMW"
; 19 moves, the only shortest solution: D R D L U L U R U L D L U R U L D L U
Rise_07:
.db $00,$00,$00,$00
.db $00,$00,$10,$51
.db $00,$00,$00,$10
.db $12,$31,$00,$31
.db $04,$10,$53,$14
.db $01,$11,$00,$20
.db $00,$00,$01,$40
.db $00,$04,$00,$00
.db 20
.db "GKMW"
; 22 moves, the only shortest solution: D R D L U L D L U L D L D R D R U R D L U R
Rise_08:
.db $01,$01,$00,$00
.db $00,$00,$04,$02
.db $03,$40,$40,$00
.db $30,$05,$00,$00
.db $00,$00,$00,$11
.db $00,$00,$00,$11
.db $00,$00,$13,$21
.db $01,$50,$41,$11
.db 24
.db "GKMW"
