-- A paid refund is not deleted (the money has left the clinic), though its description, value
-- and paid flag may still be corrected. A paid material of a surgery keeps its sale value and
-- its package flag until its paid flag is cleared: the payout statement locks both on screen,
-- and the back end refuses the same change from any client.
create function public.reembolso_pago_fica() returns trigger
language plpgsql
set search_path = ''
as $$
begin
    if old.pago then
        raise exception 'Um reembolso pago não pode ser apagado.' using errcode = 'PT409';
    end if;
    return old;
end
$$;

create trigger reembolso_pago_fica before delete on public.reembolsos
    for each row execute function public.reembolso_pago_fica();

create function public.produto_pago_mantem_valor() returns trigger
language plpgsql
set search_path = ''
as $$
begin
    if old.produto_pago and new.produto_pago
       and (new.valor_venda is distinct from old.valor_venda
            or new.incluido_pacote is distinct from old.incluido_pacote) then
        raise exception 'O valor de um material pago não pode ser alterado.'
            using errcode = '42501';
    end if;
    return new;
end
$$;

create trigger produto_pago_mantem_valor before update on public.cirurgia_produtos
    for each row execute function public.produto_pago_mantem_valor();
