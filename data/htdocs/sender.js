/* Sends one simulator callback to the key server that served this page. The server rewrites the line
   holding the address each time it starts, so that the page sends to the machine it came from. */
function sendCommand(name) {
	var inp = encodeURIComponent(name);
	var request = {
		url: 'http://127.0.0.1:8080/SendCommand?command=' + inp,
		method: 'GET'
	};
	var done = function (ok) {
		var status = document.getElementById('status');
		if (status) {
			status.textContent = name + (ok ? ' sent' : ' failed');
			status.className = ok ? 'sent' : 'failed';
		}
	};
	fetch(request.url, { method: request.method, mode: 'no-cors', cache: 'no-store' }).then(function () {
		done(true);
	}, function () {
		done(false);
	});
}
