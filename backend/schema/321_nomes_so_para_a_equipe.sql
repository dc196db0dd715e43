-- The registers that refuse a repeated name answer 409 from their owner's-rights trigger
-- before row security is checked: an account without a role, or one set inactive, learnt from
-- 409 against 403 which product, payment type, bank account and fee names exist. Such a caller
-- is refused first, as on the surgeries and stock entries ("acesso_da_equipe" sorts before
-- "descricao_unica").
create trigger acesso_da_equipe before insert or update on public.produtos
    for each row execute function public.acesso_da_equipe();
create trigger acesso_da_equipe before insert or update on public.tipo_pagamento
    for each row execute function public.acesso_da_equipe();
create trigger acesso_da_equipe before insert or update on public.contas_recebimento
    for each row execute function public.acesso_da_equipe();
create trigger acesso_da_equipe before insert or update on public.tipo_cirurgia_taxas
    for each row execute function public.acesso_da_equipe();
