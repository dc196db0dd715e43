-- The expiring batches also give the batch's id, so that a list longer than the back end's cap
-- is read page after page by it (the rows after the last one read) and not by position, which a
-- batch used up or entered meanwhile would shift. The order is the same, with the id last.
drop function public.produtos_vencidos(text);

create function public.produtos_vencidos(option_param text)
returns table (id bigint, descricao text, lote text, data_validade date, data_aviso date)
language sql stable
set search_path = ''
as $$
    select e.id, p.descricao, e.lote, e.data_validade,
           e.data_validade - coalesce(p.aviso_vencimento, 0) as data_aviso
    from public.produtos_estoque e
    join public.produtos p on p.id = e.produto_id
    where p.ativo and e.estoque > 0 and e.data_validade is not null
      and case option_param
              when 'a_vencer' then current_date >= e.data_validade - coalesce(p.aviso_vencimento, 0)
              when 'vencido' then e.data_validade <= current_date
              else false
          end
    order by data_aviso, p.descricao, e.lote, e.id
$$;

revoke all on function public.produtos_vencidos(text) from public, anon;
grant execute on function public.produtos_vencidos(text) to authenticated;
