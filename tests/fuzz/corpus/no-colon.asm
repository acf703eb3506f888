NoColon
.db $00,$00,$00,$00
