-- Two more accounts for the user administration window: one an Admin has deactivated, still
-- holding its role, and one that signed up and waits for a role. Nobody signs in as them: they
-- hold no password.
set client_encoding = 'UTF8';
begin;

select auth.admin_create_user('enfermeira@clinica.local', 'Beatriz Enfermeira', array['Enfermeiro']);
update public.users set ativo = false where email = 'enfermeira@clinica.local';

select auth.admin_create_user('novo@clinica.local', 'Novo Colaborador', array[]::text[]);

-- A second doctor, so that the surgery dialog's payouts go to someone other than the surgeon.
select auth.admin_create_user('medica@clinica.local', 'Dra. Helena Prado', array['Médico']);

commit;
