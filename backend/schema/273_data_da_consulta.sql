-- The record's deadline (noon of the day after the consultation) counted from the appointment's
-- date as it stands was moved by moving the appointment: reception setting a closed consultation
-- to today opened its record, and its documents, to be rewritten. The record now keeps the date
-- its appointment had when it was created, and the deadline counts from that; an appointment
-- whose record is closed keeps its date.
alter table public.prontuario add column data_consulta date;

-- Filling the new column is no change of the records: their versions and updated_at stay.
alter table public.prontuario disable trigger user;
update public.prontuario r
   set data_consulta = g.date
  from public.agendamentos g
 where g.id = r.agendamento_id;
alter table public.prontuario enable trigger user;

-- Noon of the day after a consultation of `data`, in the clinic's zone.
create function public.prazo_da_consulta(data date) returns timestamptz
language sql stable
set search_path = ''
as $$
    select (data + interval '36 hours') at time zone public.clinic_zone()
$$;
revoke all on function public.prazo_da_consulta(date) from public, anon;
grant execute on function public.prazo_da_consulta(date) to authenticated;

create or replace function public.prontuario_editavel(prontuario bigint) returns boolean
language sql stable
set search_path = ''
as $$
    select coalesce(bool_and(r.user_id = auth.uid()
                             and now() <= public.prazo_da_consulta(r.data_consulta)), false)
      from public.prontuario r
     where r.id = prontuario
$$;

-- The record's own text follows the same rule, from the same date.
create or replace function public.prontuario_antes_de_alterar() returns trigger
language plpgsql
set search_path = ''
as $$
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
        old.av_tipo_oe, old.adicao_oe, old.av_p_oe, old.oculos_obs)
       and not public.prontuario_editavel(old.id) then
        raise exception 'Este prontuário só pode ser alterado pelo seu profissional até o '
                        'meio-dia seguinte à consulta.'
            using errcode = '42501';
    end if;
    return new;
end
$$;

-- Every new record takes its appointment's date, the seed's and the owner's too.
create or replace function public.prontuario_antes_de_inserir() returns trigger
language plpgsql
set search_path = ''
as $$
declare
    g public.agendamentos;
begin
    new.versao := 0;
    select * into g from public.agendamentos where id = new.agendamento_id;
    new.data_consulta := g.date;
    if auth.uid() is null then
        return new;
    end if;
    -- A record the appointment has already: the unique key answers, as another station's pre-exam
    -- expects (it reads that record instead).
    if exists (select 1 from public.prontuario where agendamento_id = new.agendamento_id) then
        return new;
    end if;
    if g.id is null
       or new.paciente_id is distinct from g.paciente_id
       or new.agenda_id is distinct from g.agenda_id
       or (new.user_id is not null and new.user_id <> auth.uid()
           and new.user_id is distinct from g.user_id)
       or exists (select 1
                    from jsonb_each(to_jsonb(new) - array['id', 'agendamento_id', 'paciente_id',
                                                          'paciente_nome', 'agenda_id', 'user_id',
                                                          'created_at', 'updated_at', 'versao',
                                                          'data_consulta'])
                   where value <> 'null'::jsonb) then
        raise exception 'Um prontuário é criado em branco, para o paciente e a agenda do seu '
                        'agendamento.'
            using errcode = '42501';
    end if;
    new.paciente_nome := g.paciente_nome;
    return new;
end
$$;

-- The date stays with the record as its appointment, patient and agenda do.
create or replace function public.prontuario_fica_no_lugar() returns trigger
language plpgsql
set search_path = ''
as $$
begin
    if auth.uid() is null or pg_trigger_depth() > 1 then
        return new;
    end if;
    if (new.agendamento_id, new.paciente_id, new.agenda_id, new.paciente_nome, new.data_consulta)
       is distinct from
       (old.agendamento_id, old.paciente_id, old.agenda_id, old.paciente_nome, old.data_consulta)
    then
        raise exception 'Um prontuário não pode ser levado a outro agendamento ou paciente.'
            using errcode = '42501';
    end if;
    return new;
end
$$;

create function public.consulta_encerrada_fica_na_data() returns trigger
language plpgsql
set search_path = ''
as $$
begin
    if auth.uid() is not null
       and exists (select 1
                     from public.prontuario r
                    where r.agendamento_id = old.id
                      and now() > public.prazo_da_consulta(r.data_consulta)) then
        raise exception 'Esta consulta tem prontuário encerrado; a data não pode ser alterada.'
            using errcode = '42501';
    end if;
    return new;
end
$$;

create trigger consulta_encerrada_fica_na_data before update of date on public.agendamentos
    for each row
    when (new.date is distinct from old.date)
    execute function public.consulta_encerrada_fica_na_data();
