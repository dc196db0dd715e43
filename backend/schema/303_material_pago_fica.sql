-- A paid material of a surgery kept only its sale value and package flag: its quantity, its
-- surgery, its product and its description could still be changed, and the row deleted, so
-- that what was paid no longer matched what was used. While paid it now keeps them all, as the
-- paid payments, payouts and fees keep theirs (271): reopening it is a request of its own, and a
-- paid material is not deleted, not even with its surgery.
drop trigger lancamento_pago_reabre_sozinho on public.cirurgia_produtos;
create trigger lancamento_pago_reabre_sozinho before update on public.cirurgia_produtos
    for each row execute function public.pago_reabre_sozinho(
        'produto_pago', 'valor_venda', 'incluido_pacote', 'quantidade', 'cirurgia_id',
        'produto_id', 'descricao');

create trigger produto_pago_fica before delete on public.cirurgia_produtos
    for each row execute function public.pago_mantem_valor('produto_pago');
