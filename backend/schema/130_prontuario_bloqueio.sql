-- Raised by every change of a record row: a save that names the version it loaded changes no
-- row when another station saved in between.
alter table public.prontuario add column versao integer not null default 0;

-- The record belongs to its doctor: nobody hands it to another user, and only its owner writes
-- the clinical text, refraction and spectacles columns, until noon of the day after the
-- appointment (its date + 36 hours in the clinic's zone). Pressures and auto-refraction stay
-- open to the pre-exam staff. The same rule locks the record window on screen.
create function public.prontuario_antes_de_alterar() returns trigger
language plpgsql
set search_path = ''
as $$
declare
    prazo timestamptz;
begin
    new.versao := old.versao + 1;
    -- Statements made outside a request (the owner's SQL) carry no caller and pass.
    if auth.uid() is null then
        return new;
    end if;
    if new.user_id is distinct from old.user_id then
        raise exception 'O profissional de um prontuário não pode ser trocado.'
            using errcode = '42501';
    end if;
    if (new.anamnese, new.biomicroscopia, new.mapeamento, new.observacoes, new.diagnostico,
        new.conduta, new.cid, new.esf_od, new.cil_od, new.eixo_od, new.av_l_od, new.av_tipo_od,
        new.adicao_od, new.av_p_od, new.esf_oe, new.cil_oe, new.eixo_oe, new.av_l_oe,
        new.av_tipo_oe, new.adicao_oe, new.av_p_oe, new.oculos_obs)
       is distinct from
       (old.anamnese, old.biomicroscopia, old.mapeamento, old.observacoes, old.diagnostico,
        old.conduta, old.cid, old.esf_od, old.cil_od, old.eixo_od, old.av_l_od, old.av_tipo_od,
        old.adicao_od, old.av_p_od, old.esf_oe, old.cil_oe, old.eixo_oe, old.av_l_oe,
        old.av_tipo_oe, old.adicao_oe, old.av_p_oe, old.oculos_obs) then
        select (g.date + interval '36 hours') at time zone public.clinic_zone()
          into prazo
          from public.agendamentos g
         where g.id = old.agendamento_id;
        if old.user_id is null or old.user_id is distinct from auth.uid()
           or prazo is null or now() > prazo then
            raise exception 'Este prontuário só pode ser alterado pelo seu profissional até o '
                            'meio-dia seguinte à consulta.'
                using errcode = '42501';
        end if;
    end if;
    return new;
end
$$;

create trigger prontuario_antes_de_alterar before update on public.prontuario
    for each row execute function public.prontuario_antes_de_alterar();
